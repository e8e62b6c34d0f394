/*
 * Looks the label up once, at creation; without one, SetTxt logs the text and changes nothing.
 */
#include "ui/son_txt_sc.h"

#include "platform/log.h"

void SonTxtSc::OnCreated() {
    Txt = node().GetComponentInChildren<plat::RichText>();
}

void SonTxtSc::SetTxt(const std::string& s) {
    if (!Txt) {
        plat::Log::Error("SonTxtSc/SetTxt()/ 节点 " + node().Path() + " 下没有富文本，无法显示：" +
                         s);
        return;
    }
    Txt->SetText(s);
}
