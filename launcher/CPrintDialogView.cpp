#include "launcher/CPrintDialogView.h"

#include "platform/DialogWindow.h"
#include "platform/Window.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The longest wait for an event; a dialog with nothing to do sleeps through it.
constexpr int kIdleMs = 250;
constexpr float kButtonWidth = 90.0f;
constexpr float kButtonHeight = 26.0f;
// The dialog's height before its first frame measured it.
constexpr int kFirstHeight = 160;

// The text cut short with "..." at a whole character so that it is no wider than width pixels.
std::string fitted(const std::string& text, float width) {
    if (ImGui::CalcTextSize(text.c_str()).x <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        // The last UTF-8 sequence goes whole: its continuation bytes (10xxxxxx), then its first byte.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
        if (!cut.empty()) cut.pop_back();
        if (ImGui::CalcTextSize((cut + "...").c_str()).x <= width) break;
    }
    return cut + "...";
}

} // namespace

CPrintDialogView::Layout CPrintDialogView::draw(CPrintDialog& dialog) {
    Layout layout;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##print", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Print on:");
    ImGui::Spacing();
    // A choice is its round button, a gap and its text; the text is cut to the widest dialog.
    const float radio = ImGui::GetFrameHeight() + style.ItemInnerSpacing.x;
    const float widestText = static_cast<float>(MAX_WIDTH) - 2 * style.WindowPadding.x - radio;
    float content = 2 * kButtonWidth + style.ItemSpacing.x;
    for (int i = 0; i < dialog.getChoiceCount(); ++i) {
        // The id part keeps two queues of the same text apart.
        const std::string text = fitted(dialog.getChoiceText(i), widestText);
        content = std::max(content, radio + ImGui::CalcTextSize(text.c_str()).x);
        const std::string label = text + "##choice" + std::to_string(i);
        if (ImGui::RadioButton(label.c_str(), dialog.getSelected() == i)) dialog.select(i);
        layout.choices.push_back(platform::ImGuiLayer::lastItemPlace());
    }
    ImGui::Spacing();
    // The buttons stand at the right edge.
    ImGui::SetCursorPosX(viewport->Size.x - style.WindowPadding.x - 2 * kButtonWidth - style.ItemSpacing.x);
    const bool confirmed =
        ImGui::Button((std::string(dialog.getConfirmText()) + "##confirm").c_str(), ImVec2(kButtonWidth, kButtonHeight));
    layout.confirm = platform::ImGuiLayer::lastItemPlace();
    ImGui::SameLine();
    const bool cancelled = ImGui::Button("Cancel##cancel", ImVec2(kButtonWidth, kButtonHeight));
    layout.cancel = platform::ImGuiLayer::lastItemPlace();
    layout.width = std::clamp(static_cast<int>(std::ceil(content + 2 * style.WindowPadding.x)), WIDTH, MAX_WIDTH);
    layout.height = static_cast<int>(std::ceil(ImGui::GetItemRectMax().y - viewport->Pos.y + style.WindowPadding.y));
    ImGui::End();
    // Enter answers as the confirming button does, Escape as Cancel.
    const bool enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                       ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
    const bool escape = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    if (confirmed || (enter && !escape)) dialog.confirm();
    if (cancelled || escape) dialog.cancel();
    return layout;
}

void CPrintDialogView::present(CPrintDialog& dialog) {
    platform::DialogWindow window;
    Layout layout;
    if (!window.open(CPrintDialog::title(), WIDTH, kFirstHeight, 300, 200,
                     [&dialog, &layout] { layout = draw(dialog); }, false)) {
        std::fprintf(stderr, "tandrel: the print dialog cannot be shown\n");
        dialog.cancel();
        return;
    }
    // The first frame, not shown, measures the dialog: the window takes that size before it appears.
    window.setFramesOnEvents(true);
    window.present();
    window.resize(layout.width, layout.height);
    if (m_owner != nullptr) window.centreOn(*m_owner);
    window.show();
    while (dialog.getAnswer() == CPrintDialog::Answer::OPEN) {
        if (!window.pump()) {
            dialog.cancel();
            break;
        }
        window.present();
        if (m_turnHook) m_turnHook(window, layout);
        if (dialog.getAnswer() == CPrintDialog::Answer::OPEN) window.wait(kIdleMs);
    }
    window.close();
    window.passOnExposes();
    window.passOnQuit();
}
