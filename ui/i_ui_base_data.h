#pragma once
// Data handed to a panel when the stack panel manager shows it; nothing reads it yet.

class IUIBaseData {
  public:
    virtual ~IUIBaseData() = default;
};
