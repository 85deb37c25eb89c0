#pragma once
// What a frame drew, as the toolkit's own item hooks report it: every item
// with an id (buttons, tabs, checkboxes, inputs, windows...) with its label,
// rectangle and state. Plain text has no id and is not reported.
//
// Contract: works only in test programs, which link a copy of the toolkit
// built with its item hooks (imgui_test_hooks). One recorder per toolkit
// context; it must be destroyed before the context.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ImGuiContext;

namespace testing_support {

// In toolkit units: window pixels divided by the interface scale.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float centre_x() const { return x + w / 2; }
    float centre_y() const { return y + h / 2; }
};

struct DrawnItem {
    std::uint32_t id = 0;
    std::string label;  // as given to the widget, "##" suffix included; empty when the hooks gave none
    std::string text;   // the part of the label the widget shows: up to its first "##"
    Rect rect;
    bool enabled = true;          // not disabled (BeginDisabled or a disabled flag)
    bool visible = false;         // in a shown window and inside its clipping rectangle
    bool window = false;          // the item stands for a whole window; the label is the window's name
    bool hovered = false;         // the mouse is over it
    bool focused = false;         // the keyboard and gamepad navigation cursor is on it after the frame
    bool selected = false;        // a tab whose page is shown
    std::optional<bool> checked;  // checkboxes, radio buttons and menu items with a check
    std::optional<bool> opened;   // tree nodes and menus
    // The top of the id stack when the item was submitted. Some widgets (combo
    // boxes) give no label; their id is still the label hashed from here.
    std::uint32_t id_seed = 0;

    // Whether `wanted` names this item: its whole label, the part shown, or
    // any label the toolkit turns into the item's id (a combo box's label;
    // "###edition" for "Saturn###edition").
    bool has_label(std::string_view wanted) const;
};

class ItemRecorder {
public:
    explicit ItemRecorder(ImGuiContext* context);
    ~ItemRecorder();
    ItemRecorder(const ItemRecorder&) = delete;
    ItemRecorder& operator=(const ItemRecorder&) = delete;

    // Forgets what was recorded: call before the frame to record.
    void begin();
    // The items recorded since begin(), in the order they were submitted,
    // with the state the toolkit holds after the frame (focus, shown windows).
    std::vector<DrawnItem> take();

private:
    friend struct ItemHooks;
    ImGuiContext* context;
    std::vector<DrawnItem> items;
    std::vector<bool> awaiting_add;     // per item: the label came before the item itself (tabs do that)
    std::vector<std::uint32_t> owners;  // per item: the window it was submitted in (a window: itself)
};

}  // namespace testing_support
