// Status messages of the passes.
#include "passes/frameStatus.h"

#include "support/vApp.h"
#include "support/vMessageSink.h"

void frameStatus(const vString& text) {
  if (vApp* app = vApp::current())
    app->message(text);
  else
    vMessageSink::status(text.view());
}
