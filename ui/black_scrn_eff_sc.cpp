/*
 * Spawns a pooled black image and runs it through two chained fades. Show only spawns the node;
 * its OnEnabled starts the fade-in, whose completion calls darkestAct and then FadeOut, which
 * returns the node to the pool. The callback is shared by the whole class and is read when the
 * fade-in ends, so it has to be set by then.
 */
#include "ui/black_scrn_eff_sc.h"

#include <exception>
#include <string>

#include "platform/log.h"
#include "platform/tween.h"
#include "ui/ui_mgr.h"

void BlackScrnEffSc::Show() {
    UIMgr& ui = UIMgr::Ins();
    if (!ui.uiPool || !ui.canvasTf || !ui.uiPool->Spawn("BlackScreenEff", *ui.canvasTf))
        plat::Log::Error("BlackScrnEffSc/Show()/ 无法生成黑屏效果");
}

void BlackScrnEffSc::OnEnabled() {
    img = node().GetComponent<plat::Image>();
    if (!img) {
        plat::Log::Error("BlackScrnEffSc/OnEnabled()/ 节点上没有图片：" + node().Path());
        return;
    }
    img->SetColor({0, 0, 0, 0});
    node().SetLocalPosition({});
    plat::tween::Fade(*img, 1, 1).OnComplete(*this, [this] {
        // Called through a copy, so the callback may reassign darkestAct while it runs; the end of
        // the fade-out then clears whatever it holds.
        if (auto act = darkestAct) {
            // The fade must go on, or the screen would stay black.
            try {
                act();
            } catch (const std::exception& e) {
                plat::Log::Error(std::string("BlackScrnEffSc/darkestAct/ 回调出错：") + e.what());
            } catch (...) {
                plat::Log::Error("BlackScrnEffSc/darkestAct/ 回调出错：未知错误");
            }
        }
        FadeOut();
    });
}

void BlackScrnEffSc::FadeOut() {
    if (!img) return;
    // Not an owned call: the class-wide darkestAct is cleared even when this effect is gone.
    const plat::Ref<BlackScrnEffSc> self(this);
    plat::tween::Fade(*img, 0, 1).OnComplete([self] {
        darkestAct = nullptr;
        UIMgr& ui = UIMgr::Ins();
        if (self && ui.uiPool) ui.uiPool->Despawn(self->node());
    });
}
