#pragma once
// Sets the text of the first rich-text label on its node or below it.
#include <string>

#include "platform/widgets.h"

class SonTxtSc : public plat::Component {
    SPOT_COMPONENT(SonTxtSc)
  public:
    plat::Ref<plat::RichText> Txt;  // found when the component is created

    void SetTxt(const std::string& s);
    void OnCreated() override;
};
