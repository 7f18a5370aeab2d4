/*
 * Scales the fill by the share of health left and switches the sprites around it on or off. Each
 * frame a Show request is handled first; otherwise the bar follows whether the role is wounded,
 * and death turns the whole container off.
 */
#include "combat/HealthBar.h"

#include "combat/Health.h"
#include "platform/Rendering.h"
#include "platform/Time.h"

namespace sg {

void HealthBar::describe(TypeBuilder<HealthBar>& t) {
    t.field("Show", &HealthBar::Show).op("HidenBar", &HealthBar::HidenBar);
}

void HealthBar::onStart() {
    invoke("HidenBar", 0.002f);
    maxWidth = entity().localScale().x;
    role = entity().parent().parent().get<Health>();
}

void HealthBar::onFrame() {
    Health* h = role.get();
    if (!h) return;
    maxHealth = float(h->MaxHealth);
    health = h->Value < 0 ? 0.0f : float(h->Value);
    Vec3 s = entity().localScale();
    // A full width of 2 with 30 of 120 points gives 0.5; a maximum of 0 gives an empty bar instead
    // of a division by zero.
    width = maxHealth > 0 ? maxWidth * health / maxHealth : 0;
    entity().setLocalScale({width, s.y, s.z});
    if (h->dead()) {
        // A corpse carries no empty bar and no rank badge.
        ShowBar(false);
        Entity container = entity().parent();
        if (Entity badge = container.parent().find("Badge")) badge.setActive(false);
        container.setActive(false);
        return;
    }
    if (Show) {
        Show = false;
        showTime = Time::time() + 3;
        if (!isShow) {
            setShow = true;
            ShowBar(true);
        }
        // A bar already showing for a wound ignores the request, while a repeated request restarts
        // the 3 s.
        if (!setShow) return;
    } else if (!setShow) {
        if (isShow && health == maxHealth)
            ShowBar(false);
        else if (!isShow && health < maxHealth)
            ShowBar(true);
        return;
    }
    if (showTime < Time::time()) {
        setShow = false;
        ShowBar(false);
    }
}

void HealthBar::ShowBar(bool Enabled) {
    for (SpriteRenderer* sr : entity().parent().getAllInChildren<SpriteRenderer>(true))
        sr->setEnabled(Enabled);
    isShow = Enabled;
}

void HealthBar::HidenBar() {
    ShowBar(false);
}

} // namespace sg
