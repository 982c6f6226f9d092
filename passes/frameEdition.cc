// Edition of the running converter.
#include "passes/frameEdition.h"

#include "support/vApp.h"

frameEdition frameCurrentEdition() {
  const vApp* app = vApp::current();
  // No application object counts as Vintner, while an object with an unrecognised edition name
  // gives kOther.
  if (!app) return frameEdition::kVintner;
  if (app->edition() == "Vintner") return frameEdition::kVintner;
  if (app->edition() == "Foundry") return frameEdition::kFoundry;
  return frameEdition::kOther;
}

kdtEdition frameKdtEdition() {
  // kOther has no counterpart here and falls in with Vintner.
  return frameCurrentEdition() == frameEdition::kFoundry ? kdtEdition::kFoundry
                                                         : kdtEdition::kVintner;
}
