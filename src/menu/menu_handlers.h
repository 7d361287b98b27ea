// The handlers a button of the start-up or menu scene may be bound to, by
// the name the menu file gives, with the component that owns each.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace cl {

enum class HandlerOwner { Menu, Consent, Agreement };

struct MenuHandler {
  std::string name;
  HandlerOwner owner;
  void (Component::*fn)();
};

// Every handler, in the order the format reference lists them.
const std::vector<MenuHandler>& menuHandlers();
const MenuHandler* findMenuHandler(const std::string& name);

}  // namespace cl
