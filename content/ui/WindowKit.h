#pragma once

// The pieces every window between the fights is made of: a dimmed, portrait-framed panel, big
// buttons, labels and icons. Sizes are canvas units of the 1080×1920 reference.

#include <string>

#include <glm/glm.hpp>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace content::kit {

// Anchors the windows place by: the top, bottom and centre of their parent.
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};

inline const glm::vec4 kPanel{0.11f, 0.13f, 0.21f, 0.97f};
// The same, for a window that opens over another window, whose texts would show through.
inline const glm::vec4 kSolidPanel{0.11f, 0.13f, 0.21f, 1.0f};
inline const glm::vec4 kMain{0.28f, 0.74f, 0.34f, 1.0f};
inline const glm::vec4 kSecondary{0.27f, 0.32f, 0.46f, 1.0f};
inline const glm::vec4 kAdButton{0.95f, 0.55f, 0.12f, 1.0f};
inline const glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
inline const glm::vec4 kRed{0.92f, 0.25f, 0.22f, 1.0f};
inline const glm::vec4 kWhite{1.0f};
inline const glm::vec4 kFaint{0.75f, 0.78f, 0.86f, 1.0f};

// A window object stretched over its parent, with a dimmer that takes every press.
engine::GameObject* WindowRoot(const std::string& name, engine::GameObject* parent,
                               float dim = 0.6f);
// A portrait frame over the window that keeps the 1080×1920 layout, shrunk to fit any screen,
// clear of the banner strip at the bottom.
engine::GameObject* Frame(engine::GameObject* window);
// A rounded panel centred in the frame (offset upward by y).
engine::GameObject* PanelIn(engine::GameObject* frame, glm::vec2 size, float y = 0.0f,
                            glm::vec4 color = kPanel);
// A rectangle at an anchor of the parent.
engine::GameObject* At(const std::string& name, engine::GameObject* parent, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size);
engine::Text* Text(engine::GameObject* parent, const std::string& name, glm::vec2 anchor,
                   glm::vec2 position, glm::vec2 size, const std::string& text, float fontSize,
                   glm::vec4 color = kWhite);
engine::Image* Icon(engine::GameObject* parent, const std::string& name, glm::vec2 anchor,
                    glm::vec2 position, glm::vec2 size, const engine::Sprite* sprite,
                    glm::vec4 color = kWhite);
// A big rounded button with a centred label.
engine::Button* Button(engine::GameObject* parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 position, glm::vec2 size, glm::vec4 color, const std::string& text,
                       float fontSize, engine::Text** label = nullptr);
// The "watch an advertisement" sign at the left end of a button.
engine::GameObject* AdSign(engine::GameObject* button, float size);

}  // namespace content::kit
