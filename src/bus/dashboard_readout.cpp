/*
 * Copies the dashboard's values into whichever labels and bar are set; speed is rounded to the
 * nearest whole number, so 49.6 reads 50.
 */
#include "bus/dashboard_readout.h"

#include <cmath>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/dashboard.h"

namespace game {

void DashboardReadout::update() {
  const eng::Dashboard* d = dashboard.get();
  if (!d) return;
  if (speed) speed->setText(std::to_string(static_cast<int>(std::lround(d->speedKmh()))));
  if (gear) gear->setText(d->gearText());
  if (revs) revs->setFillAmount(d->rpmFraction());
}

}  // namespace game
