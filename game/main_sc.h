#pragma once
// The entry component of the start-up scene. On creation it loads the save
// record, waits one delayed frame and asks the network clock for the time;
// frames go on while it waits. With the answer it shows the title panel (with
// a word to the player when the stored progress could not be read, so nothing
// of this run will be kept) and attaches OnAppSc; without one it shows the
// network error dialog and removes itself. A title panel that cannot be loaded
// gets an error dialog of its own.
#include <string>

#include "platform/scene.h"

class MainSc : public plat::Component {
    SPOT_COMPONENT(MainSc)
  public:
    // The player's text when the title panel cannot be loaded.
    static constexpr const char* BROKEN_TITLE_TXT = "游戏文件已损坏，请重新安装游戏";
    static inline const std::string NOT_KEPT_TITLE = "提示";
    static inline const std::string NOT_KEPT_CONTENT = "存档暂时无法读取，本次游戏进度将不会保存";

    void OnCreated() override { initGame(); }

  private:
    void initGame();
    void queryTime();
    void gameStart();
    void showNetworkError();
    // The tip dialog with the title "错误", the content and no button.
    void showErrorDialog(const std::string& content);
    void showProgressNotKept();
};
