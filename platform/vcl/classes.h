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

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl };
using TShiftState = unsigned;  // bits of 1 << TShiftStateItem
inline constexpr TShiftState ssShift = 1u << static_cast<unsigned>(TShiftStateItem::ssShift);
inline constexpr TShiftState ssAlt = 1u << static_cast<unsigned>(TShiftStateItem::ssAlt);
inline constexpr TShiftState ssCtrl = 1u << static_cast<unsigned>(TShiftStateItem::ssCtrl);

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
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* FindComponent(const std::string& name) const;

 protected:
  // Frees the owned components, the last created first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};
