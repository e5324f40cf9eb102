#pragma once
// The runtime's exception classes. Messages are Windows-1252 text.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
  virtual const char* ClassName() const { return "Exception"; }
};

#define RUNTIME_EXCEPTION_CLASS(Name, Base)                          \
  class Name : public Base {                                         \
   public:                                                           \
    using Base::Base;                                                \
    const char* ClassName() const override { return #Name; }         \
  };

RUNTIME_EXCEPTION_CLASS(EInOutError, Exception)
RUNTIME_EXCEPTION_CLASS(EConvertError, Exception)
RUNTIME_EXCEPTION_CLASS(EStringListError, Exception)
RUNTIME_EXCEPTION_CLASS(EDatabaseError, Exception)
// Floating-point faults; "Invalid floating point operation" for a result that is no finite number.
RUNTIME_EXCEPTION_CLASS(EMathError, Exception)
RUNTIME_EXCEPTION_CLASS(EInvalidOp, EMathError)

// Ends a command silently: the default error handling shows nothing for it.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  const char* ClassName() const override { return "EAbort"; }
};

#undef RUNTIME_EXCEPTION_CLASS
