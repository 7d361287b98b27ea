/*
 * Keeps the newest store notice as ready text with an end time, and paints it centred across the
 * canvas until then. draw shows nothing until poll has met a notice, and both need `now` from the
 * same clock.
 */
#include "app/desktop/store_toast.h"

#include <imgui.h>

#include <cfloat>
#include <vector>

#include "common/strings.h"

namespace cl::desktop {

void StoreToast::poll(const PreferenceStore& prefs, double now) {
  const std::vector<StoreNotice>& notices = prefs.notices();
  // Notices are told apart by their count alone; of several new ones only the last is shown.
  if (notices.size() <= seen_) return;
  seen_ = notices.size();
  const std::string id = storeProblemTextId(notices.back().problem);
  text_ = strings().text(id, storedLanguage(prefs));
  until_ = now + kSeconds;
}

void StoreToast::draw(ImDrawList& list, const CanvasScale& canvas, double now) const {
  if (text_.empty() || now >= until_) return;
  ImFont* font = ImGui::GetFont();
  const float s = canvas.scale, px = 22 * s;
  ImVec2 size = font->CalcTextSizeA(px, FLT_MAX, 0, text_.c_str());
  Vec2 c = canvas.toWindow({canvas.size.x * 0.5f, canvas.size.y * 0.8f});
  ImVec2 a{c.x - size.x * 0.5f - 16 * s, c.y - size.y * 0.5f - 8 * s};
  ImVec2 b{c.x + size.x * 0.5f + 16 * s, c.y + size.y * 0.5f + 8 * s};
  list.AddRectFilled(a, b, IM_COL32(30, 20, 20, 215), 8 * s);
  list.AddText(font, px, {c.x - size.x * 0.5f, c.y - size.y * 0.5f}, IM_COL32(255, 235, 200, 255),
               text_.c_str());
}

}  // namespace cl::desktop
