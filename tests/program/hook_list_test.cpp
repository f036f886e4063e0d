// Every hook of the program is bound, or waits for the window that will
// bind it; a hook bound since is struck from the table below.
#include "program/hook_list.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/virtual_event_loop.h"
#include "program/program.h"

namespace orniva {
namespace {

// Hook -> what will bind it. Only shrinks.
const std::map<std::string, std::string> kPending = {};

// Hooks whose empty state means "nothing to do" by design: listeners for
// tests and traces, and buffers this program does not keep.
const std::set<std::string> kOptional = {
    "PipelineHooks.Trace",
    "LifecycleHooks.Trace",
    // The frame sources own their decoding buffers.
    "LifecycleHooks.FreeDecodingBuffers",
};

TEST(Hooks, EveryHookIsBoundOrWaitsForTheWindowThatBindsIt) {
  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program(loop, dialogs);
  program.UseSettingsFile();
  const std::vector<HookState> hooks = ListHooks(program);
  std::set<std::string> listed;
  for (const HookState& h : hooks) {
    listed.insert(h.name);
    if (kOptional.count(h.name)) continue;
    const bool pending = kPending.count(h.name) > 0;
    if (pending) {
      EXPECT_FALSE(h.bound) << h.name << " is bound now: strike it from the pending table";
    } else {
      EXPECT_TRUE(h.bound) << h.name << " is never bound";
    }
  }
  for (const auto& [name, owner] : kPending) {
    EXPECT_TRUE(listed.count(name)) << name << " (" << owner << ") is no hook";
  }
}

}  // namespace
}  // namespace orniva
