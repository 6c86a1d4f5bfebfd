#include "launcher/CPrintDialogView.h"

#include "platform/DialogWindow.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr int kFrameMs = 15;

} // namespace

void CPrintDialogView::draw(CPrintDialog& dialog) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##print", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted("Print on:");
    ImGui::Spacing();
    for (int i = 0; i < dialog.getChoiceCount(); ++i) {
        // The id part keeps two queues of the same text apart.
        const std::string label = dialog.getChoiceText(i) + "##choice" + std::to_string(i);
        if (ImGui::RadioButton(label.c_str(), dialog.getSelected() == i)) dialog.select(i);
    }
    ImGui::Spacing();
    ImGui::SetCursorPosX(static_cast<float>(WIDTH - 2 * 90 - 24));
    if (ImGui::Button((std::string(dialog.getConfirmText()) + "##confirm").c_str(), ImVec2(90, 26))) dialog.confirm();
    ImGui::SameLine();
    if (ImGui::Button("Cancel##cancel", ImVec2(90, 26))) dialog.cancel();
    ImGui::End();
}

void CPrintDialogView::present(CPrintDialog& dialog) {
    platform::DialogWindow window;
    if (!window.open(CPrintDialog::title(), WIDTH, height(dialog.getChoiceCount()), 300, 200,
                     [&dialog] { draw(dialog); })) {
        std::fprintf(stderr, "tandrel: the print dialog cannot be shown\n");
        dialog.cancel();
        return;
    }
    while (dialog.getAnswer() == CPrintDialog::Answer::OPEN) {
        if (!window.pump()) {
            dialog.cancel();
            break;
        }
        window.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
    }
    window.close();
    window.passOnQuit();
}
