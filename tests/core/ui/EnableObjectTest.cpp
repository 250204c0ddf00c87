/*
 * Checks a switch that hides an entity's tree by turning off its pictures, texts, buttons and
 * colliders while the entities stay active. Enable and EnableCollider each keep a flag and do
 * nothing when asked for the value it already has. Enable also switches the colliders but leaves
 * the collider flag alone, so flag and colliders can disagree. ShowArmed brings the two back in
 * step. The fixture's tree has an inactive child, because colliders there are switched and
 * pictures are not.
 */
#include "core/ui/EnableObject.hpp"

#include "engine/Entity.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/EngineFixture.hpp"

namespace {

/// Counts frames, to show the hidden tree keeps running.
class FrameProbe : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

/// root (image, button, probe) ─ label (text, box collider) ─ mark (polygon collider)
///                             └ spare, inactive (image, circle collider)
class EnableObjectTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = &engine::Entity::Create("planet");
        enabler = &root->AddComponent<EnableObject>();
        image = &root->AddComponent<engine::Image>();
        button = &root->AddComponent<engine::Button>();
        probe = &root->AddComponent<FrameProbe>();
        auto& label = engine::Entity::Create("label", root);
        text = &label.AddComponent<engine::Text>();
        box = &label.AddComponent<engine::BoxShape>();
        auto& mark = engine::Entity::Create("mark", &label);
        polygon = &mark.AddComponent<engine::PolygonShape>();
        spare = &engine::Entity::Create("spare", root);
        spareImage = &spare->AddComponent<engine::Image>();
        circle = &spare->AddComponent<engine::CircleShape>();
        // Deactivated only after its components are in place, and before the first frame.
        spare->SetActive(false);
        Frames(1);
    }
    // Both helpers ask for all three colliders, so a tree switched only in part satisfies neither.
    bool CollidersOn() const { return box->enabled() && polygon->enabled() && circle->enabled(); }
    bool CollidersOff() const { return !box->enabled() && !polygon->enabled() && !circle->enabled(); }

    engine::Entity* root = nullptr;
    engine::Entity* spare = nullptr;
    EnableObject* enabler = nullptr;
    engine::Image* image = nullptr;
    engine::Image* spareImage = nullptr;
    engine::Button* button = nullptr;
    engine::Text* text = nullptr;
    engine::BoxShape* box = nullptr;
    engine::PolygonShape* polygon = nullptr;
    engine::CircleShape* circle = nullptr;
    FrameProbe* probe = nullptr;
};

TEST_F(EnableObjectTest, HidesTheTreeWithoutDeactivatingIt) {
    enabler->Enable(false);
    EXPECT_FALSE(enabler->isEnabled);
    // The colliders are off by now, yet their flag stays on: it records the last EnableCollider
    // request, not their state.
    EXPECT_TRUE(enabler->isEnabledCollider);
    EXPECT_FALSE(image->enabled());
    EXPECT_FALSE(button->enabled());
    EXPECT_FALSE(text->enabled());
    EXPECT_TRUE(CollidersOff());        // the inactive child's collider too
    EXPECT_TRUE(spareImage->enabled()); // an inactive child's picture keeps its state
    EXPECT_TRUE(root->isActiveInTree());
    EXPECT_FALSE(button->CanBeTapped());

    const int before = probe->updates;
    // Deactivating the root instead would stop these updates. Three frames give exactly three
    // more.
    Frames(3);
    EXPECT_EQ(probe->updates, before + 3);

    enabler->Enable(true);
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(button->enabled());
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(CollidersOn());
}

TEST_F(EnableObjectTest, SameValueChangesNothing) {
    image->SetEnabled(false); // switched by someone else
    // The flag is compared, not the image itself, so a component switched from elsewhere is not
    // put right by repeating the value.
    enabler->Enable(true);    // already shown: no sweep
    EXPECT_FALSE(image->enabled());
    enabler->EnableCollider(true);
    EXPECT_TRUE(CollidersOn());
}

TEST_F(EnableObjectTest, HiddenTreeKeepsCollidersOffWhenTheColliderFlagIsStillOn) {
    enabler->Enable(false);
    // If this call swept the tree, a hidden object would take hits again.
    enabler->EnableCollider(true); // flag still true: nothing
    EXPECT_TRUE(CollidersOff());
}

TEST_F(EnableObjectTest, ShowArmedKeepsTheColliderFlagInStepForTheNextDisarm) {
    // Disarmed, hidden, then shown: Enable alone turns the colliders on but leaves the flag
    // off, so a second disarm would do nothing.
    enabler->EnableCollider(false);
    enabler->Enable(false);
    enabler->Enable(true);
    EXPECT_TRUE(CollidersOn());
    EXPECT_FALSE(enabler->isEnabledCollider);
    enabler->EnableCollider(false);
    EXPECT_TRUE(CollidersOn()) << "the unkept flag swallows the disarm";

    // Here the flag is off while the colliders are on. ShowArmed has to turn the flag on along
    // with them, so that the disarm further down is a real change and gets through.
    enabler->Enable(false);
    EXPECT_EQ(&EnableObject::ShowArmed(*root), enabler);
    EXPECT_TRUE(enabler->isEnabled);
    EXPECT_TRUE(enabler->isEnabledCollider);
    EXPECT_TRUE(CollidersOn());
    enabler->EnableCollider(false);
    EXPECT_TRUE(CollidersOff());

    // On an object without the component, it is added.
    auto& bare = engine::Entity::Create("bare");
    // Callers can use ShowArmed without first looking for the component, and the reference they
    // get is the one now on the entity.
    EnableObject& added = EnableObject::ShowArmed(bare);
    EXPECT_EQ(bare.GetComponent<EnableObject>(), &added);
}

TEST_F(EnableObjectTest, ColliderSwitchLeavesPicturesAlone) {
    enabler->EnableCollider(false);
    EXPECT_FALSE(enabler->isEnabledCollider);
    // The two flags are separate: disarming does not count as hiding, so a later Enable(false)
    // still takes effect.
    EXPECT_TRUE(enabler->isEnabled);
    EXPECT_TRUE(CollidersOff());
    EXPECT_TRUE(image->enabled());
    EXPECT_TRUE(text->enabled());
    enabler->EnableCollider(true);
    EXPECT_TRUE(CollidersOn());
}

TEST_F(EnableObjectTest, InactiveChildKeepsItsPictureButGetsItsColliders) {
    enabler->Enable(false);
    // Stands for a picture its owner switched off while the tree was hidden. Showing the tree must
    // not turn it on, though the circle collider on the same inactive child does come back.
    spareImage->SetEnabled(false);
    enabler->Enable(true);
    EXPECT_FALSE(spareImage->enabled());
    EXPECT_TRUE(circle->enabled());
}

} // namespace
