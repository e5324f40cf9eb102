#pragma once
// Base classes of the window library: objects, owned components, events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/win_constants.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

// The modifier keys held with a key, as bits.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;

// A component belongs to its owner, which frees it when it is freed itself.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string Name;
  TComponent* Owner() const { return owner_; }

 protected:
  // Frees the owned components, the last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};
