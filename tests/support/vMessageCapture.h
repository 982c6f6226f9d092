// Test equipment for everything that shows messages: a sink that records what a user would have
// seen.
#ifndef DOCWEAVE_TESTS_SUPPORT_VMESSAGECAPTURE_H_
#define DOCWEAVE_TESTS_SUPPORT_VMESSAGECAPTURE_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/vMessageSink.h"

// Records what a user would have seen, for tests: current from construction to destruction,
// after which the previous sink is current again.
class vMessageCapture : public vMessageSink {
 public:
  vMessageCapture() : previous_(install(this)) {}
  ~vMessageCapture() override { install(previous_); }
  vMessageCapture(const vMessageCapture&) = delete;
  vMessageCapture& operator=(const vMessageCapture&) = delete;

  void show(vMessageKind kind, std::string_view text) override {
    messages_.emplace_back(kind, std::string(text));
  }
  const std::vector<std::pair<vMessageKind, std::string>>& messages() const { return messages_; }
  void clear() { messages_.clear(); }

 private:
  vMessageSink* previous_;
  std::vector<std::pair<vMessageKind, std::string>> messages_;
};

#endif  // DOCWEAVE_TESTS_SUPPORT_VMESSAGECAPTURE_H_
