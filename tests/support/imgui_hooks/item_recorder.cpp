// The toolkit's item hooks, and the recorder they feed. This file is built
// into the test copy of the toolkit (imgui_test_hooks, with
// IMGUI_ENABLE_TEST_ENGINE), never into the launcher: the hooks need the
// toolkit's internal item data, which its public interface does not give.
#include "support/item_recorder.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace testing_support {

bool DrawnItem::has_label(std::string_view wanted) const {
    if (!label.empty() && (text == wanted || label == wanted)) return true;
    if (window || id == 0 || wanted.empty()) return false;
    // The toolkit's own id of a label (GetID): "###" restarts the hash from the seed.
    const std::string zero_ended(wanted);
    return ImHashStr(zero_ended.c_str(), 0, id_seed) == id;
}

struct ItemHooks {
    static ItemRecorder* recorder(ImGuiContext* ctx) {
        return ctx == nullptr ? nullptr : static_cast<ItemRecorder*>(ctx->TestEngine);
    }

    // The newest entry for `id` still waiting for its item, or -1.
    static int waiting_entry(const ItemRecorder& r, ImGuiID id) {
        for (int i = static_cast<int>(r.items.size()) - 1; i >= 0; --i) {
            if (r.items[i].id == id) return r.awaiting_add[i] ? i : -1;
        }
        return -1;
    }

    static void add(ItemRecorder& r, const ImGuiContext& g, ImGuiID id, const ImRect& nav_rect,
                    const ImGuiLastItemData* data) {
        int index = waiting_entry(r, id);
        if (index < 0) {
            r.items.emplace_back();
            r.awaiting_add.push_back(false);
            r.owners.push_back(0);
            index = static_cast<int>(r.items.size()) - 1;
        }
        r.awaiting_add[index] = false;
        DrawnItem& item = r.items[index];
        item.id = id;
        const ImRect rect = data != nullptr ? data->Rect : nav_rect;
        item.rect = Rect{rect.Min.x, rect.Min.y, rect.GetWidth(), rect.GetHeight()};
        // Windows register themselves without item data; their state is read after the frame.
        item.window = data == nullptr;
        if (data != nullptr) item.enabled = (data->ItemFlags & ImGuiItemFlags_Disabled) == 0;
        const ImGuiWindow* window = g.CurrentWindow;
        r.owners[index] = item.window ? id : window != nullptr ? window->ID : 0;
        // A window registers itself with its id stack emptied for the moment.
        if (!item.window && window != nullptr && !window->IDStack.empty()) item.id_seed = window->IDStack.back();
        // Inside the clipping rectangle now; whether the window was shown is known after the frame.
        item.visible = item.window || (window != nullptr && !window->SkipItems && rect.Overlaps(window->ClipRect));
        if (g.CurrentTabBar != nullptr && g.CurrentTabBar->VisibleTabId == id) item.selected = true;
    }

    static void info(ItemRecorder& r, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
        // Usually the label follows its item; a tab gives it first.
        DrawnItem* item = nullptr;
        for (std::size_t i = r.items.size(); i-- > 0;) {
            if (r.items[i].id != id) continue;
            if (r.items[i].label.empty() && !r.awaiting_add[i]) item = &r.items[i];
            break;
        }
        if (item != nullptr) {
            item->hovered = (flags & ImGuiItemStatusFlags_HoveredRect) != 0;
            if (flags & ImGuiItemStatusFlags_Checkable) item->checked = (flags & ImGuiItemStatusFlags_Checked) != 0;
            if (flags & ImGuiItemStatusFlags_Openable) item->opened = (flags & ImGuiItemStatusFlags_Opened) != 0;
        } else {
            // The flags given before the item belong to the one submitted earlier.
            r.items.emplace_back();
            r.awaiting_add.push_back(true);
            r.owners.push_back(0);
            item = &r.items.back();
            item->id = id;
        }
        item->label = label != nullptr ? label : "";
        item->text = item->label.substr(0, item->label.find("##"));
    }
};

ItemRecorder::ItemRecorder(ImGuiContext* ctx) : context(ctx) {
    context->TestEngine = this;
    context->TestEngineHookItems = true;
}

ItemRecorder::~ItemRecorder() {
    context->TestEngine = nullptr;
    context->TestEngineHookItems = false;
}

void ItemRecorder::begin() {
    items.clear();
    awaiting_add.clear();
    owners.clear();
}

std::vector<DrawnItem> ItemRecorder::take() {
    // A window begun but left empty (the toolkit's implicit one) ends the frame inactive; one
    // appearing for the first time may be hidden while it measures itself.
    const auto shown = [&](ImGuiID id) {
        for (const ImGuiWindow* window : context->Windows) {
            if (window->ID == id) return window->Active && !window->Hidden;
        }
        return false;
    };
    std::vector<DrawnItem> result;
    result.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        DrawnItem item = items[i];
        // A label whose item never came (a tab closed by its owner) was not drawn.
        if (awaiting_add[i]) continue;
        item.focused = item.id != 0 && context->NavId == item.id;
        item.visible = item.visible && shown(owners[i]);
        result.push_back(std::move(item));
    }
    begin();
    return result;
}

}  // namespace testing_support

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, ImGuiID id, const ImRect& bb, const ImGuiLastItemData* item_data) {
    if (auto* recorder = testing_support::ItemHooks::recorder(ctx)) {
        testing_support::ItemHooks::add(*recorder, *ctx, id, bb, item_data);
    }
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label, ImGuiItemStatusFlags flags) {
    if (auto* recorder = testing_support::ItemHooks::recorder(ctx)) {
        testing_support::ItemHooks::info(*recorder, id, label, flags);
    }
}

void ImGuiTestEngineHook_Log(ImGuiContext*, const char*, ...) {}

const char* ImGuiTestEngine_FindItemDebugLabel(ImGuiContext*, ImGuiID) { return nullptr; }
