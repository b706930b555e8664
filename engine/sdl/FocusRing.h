// The ring around the control that the pad or the keyboard has focused, drawn over the UI.
#pragma once

namespace qf {

class Engine;
class RenderSystem;
class UiSystem;

void addFocusRing(Engine& engine, RenderSystem& render, UiSystem& ui);

}  // namespace qf
