#pragma once
// Runs an action when the scope that made it ends, however it ends: the one
// way the code undoes a step (closes, releases, resets) on every path.
#include <utility>

template <class Action>
class ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ~ScopeGuard() { action_(); }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

 private:
  Action action_;
};
