/*
 * Shows a download manager's state in a window and turns clicks and the close box into calls on
 * it. draw() only reads the model and reports a click; run() owns the loop and makes the changes
 * between frames. The two are joined by a flag that the window's draw callback sets and the loop
 * checks after presenting.
 */
#include "launcher/CDownloadDialog.h"

#include "launcher/CDownloadManager.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/DialogWindow.h"

#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kFrameMs = 15;

std::string utf8(const CXString& cp1250) { return platform::Cp1250::toUtf8(cp1250.view()); }

} // namespace

bool CDownloadDialog::draw(const CDownloadManager& manager) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##download", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetCursorPos(ImVec2(27, 24));
    ImGui::TextUnformatted(utf8(manager.statusText()).c_str());
    ImGui::SetCursorPos(ImVec2(31, 52));
    // ImGui takes a fraction, so the model's 45 becomes 0.45.
    ImGui::ProgressBar(static_cast<float>(manager.progress()) / 100.0f, ImVec2(398, 23), "");
    ImGui::SetCursorPos(ImVec2(190, 92));
    // The label's id part keeps the button one widget whatever it reads.
    const std::string label = utf8(manager.buttonText()) + "##button";
    const bool pressed = ImGui::Button(label.c_str(), ImVec2(80, 26));
    ImGui::End();
    return pressed;
}

std::string CDownloadDialog::missingGlyphs(const std::string& text) {
    std::string missing;
    ImFont* font = ImGui::GetFont();
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        const char* start = p;
        // The cast matters where char is signed: lead bytes would otherwise turn into huge values.
        unsigned int c = static_cast<unsigned char>(*p++);
        // Two- and three-byte sequences cover every letter the dialog shows.
        if (c >= 0xE0 && end - p >= 2) {
            c = (c & 0x0F) << 12 | (static_cast<unsigned char>(p[0]) & 0x3F) << 6 | (static_cast<unsigned char>(p[1]) & 0x3F);
            p += 2;
        } else if (c >= 0xC0 && end - p >= 1) {
            // For example C5 82 gives 5 << 6 | 2 = 0x142, the letter "ł". The tests on end - p
            // keep the reads inside the text.
            c = (c & 0x1F) << 6 | (static_cast<unsigned char>(p[0]) & 0x3F);
            p += 1;
        }
        // The lookup without fallback returns null for an absent glyph instead of a substitute.
        // The letter's original bytes are then appended, once per occurrence.
        if (font == nullptr || font->FindGlyphNoFallback(static_cast<ImWchar>(c)) == nullptr)
            missing.append(start, static_cast<std::size_t>(p - start));
    }
    return missing;
}

void CDownloadDialog::run(CDownloadManager& manager) {
    bool pressed = false;
    platform::DialogWindow window;
    // draw() stands first so that it runs in each frame, and the "or" keeps a click from an
    // earlier frame until the loop sees it.
    const bool shown = window.open(CDownloadManager::title().view(), WIDTH, HEIGHT, 300, 200,
                                   [&] { pressed = draw(manager) || pressed; });
    manager.open();
    if (!shown) {
        std::fprintf(stderr, "tandrel: the download dialog cannot be shown\n");
        // The model has just been opened and may be downloading, so it is ended here as the button
        // would end it.
        manager.press();
        return;
    }
    uint32_t nextStep = platform::Clock::ticks() + CDownloadManager::STEP_MS;
    while (!manager.ended()) {
        if (!window.pump()) {
            manager.press();
            break;
        }
        // The signed difference survives the wrap of the tick counter: with nextStep at 0xFFFFFFF0
        // and ticks at 5 it is 21, so the step is due.
        if (static_cast<int32_t>(platform::Clock::ticks() - nextStep) >= 0) {
            manager.step();
            // Advancing from the due time, not from now, keeps the average pace; after a delay the
            // loop catches up one step per pass.
            nextStep += CDownloadManager::STEP_MS;
        }
        window.present();
        if (pressed) {
            manager.press();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
    }
}
