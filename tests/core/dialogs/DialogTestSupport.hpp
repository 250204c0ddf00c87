#pragma once

#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/DialogManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/startup/CoreHooks.hpp"
#include "tests/support/EngineFixture.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/FadeGroup.hpp"

#include <string>
#include <vector>

namespace dialogtest {

/// A fresh tree with the dialog queue's manager and the shipped English texts; the dialog
/// hooks and the text table are reset around every test.
class DialogFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetStatics();
        LocalizationManager::LanguageCode = "En";
        LocalizationManager::LoadLocKitResource();
        managerObj = &engine::Entity::Create("DialogManager");
        manager = &managerObj->AddComponent<DialogManager>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        ResetStatics();
    }
    static void ResetStatics() {
        CoreHooks::Reset();
        LocalizationManager::localizedText.clear();
        LocalizationManager::LanguageCode = "En";
    }
    /// A bare dialog: an active-less object with a canvas group and a CommonDialog.
    static CommonDialog& MakeDialog(const std::string& name, bool queued, engine::Entity* parent = nullptr) {
        auto& o = engine::Entity::Create(name, parent);
        o.AddComponent<engine::FadeGroup>();
        auto& d = o.AddComponent<CommonDialog>();
        d.isQueueDialog = queued;
        o.SetActive(false);
        return d;
    }
    /// Frames until `done` holds, at most `limit`; returns the frames run.
    template <class F>
    int FramesUntil(F done, int limit = 600) {
        int n = 0;
        while (!done() && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }

    engine::Entity* managerObj = nullptr;
    DialogManager* manager = nullptr;
};

} // namespace dialogtest
