/*
 * Keeps the ownership tree: a component enters its owner's list when constructed, and when
 * destroyed frees its own components before leaving that list.
 */
#include "platform/vcl/classes.h"

#include <algorithm>
#include <strings.h>

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Each deleted component removes itself from components_ in its destructor, which is what ends the
// loop.
void TComponent::DestroyComponents() {
  while (!components_.empty()) delete components_.back();
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  for (TComponent* c : components_)
    if (strcasecmp(c->Name.c_str(), name.c_str()) == 0) return c;
  return nullptr;
}
