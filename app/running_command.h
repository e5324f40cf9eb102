#pragma once

// Marks a command as running for as long as it runs, so that a key or a click
// handled inside it cannot start another one.
class RunningCommand {
 public:
  explicit RunningCommand(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningCommand() { flag_ = false; }
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;

 private:
  bool& flag_;
};
