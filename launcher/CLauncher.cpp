#include "launcher/CLauncher.h"

#include "core/CFile.h"
#include "core/CXVersion.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "launcher/CDownloadManager.h"
#include "launcher/CFramePace.h"
#include "launcher/CLauncherCursors.h"
#include "launcher/CLauncherIni.h"
#include "launcher/CMainWindow.h"
#include "launcher/CPlayStatistics.h"
#include "launcher/CScenesMenu.h"
#include "launcher/CUpdateProbe.h"
#include "launcher/CVersionGate.h"
#include "media/CMediaSetup.h"
#include "net/CTandrelWEB.h"
#include "objects/interactive/CMC_InteractiveTypes.h"
#include "net/CWebSettings.h"
#include "platform/Cp1250.h"
#include "platform/EventPump.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "script/CMC_Application.h"
#include "script/CMC_Application_Runner.h"
#include "script/CMC_Scene.h"
#include "shell/CApplication.h"
#include "shell/CCommandLine6.h"
#include "shell/CLanguageOSVer.h"
#include "shell/CWindow.h"
#include "shell/CWindowCommand.h"
#include "shell/CWindowEvents.h"


#include <cstdio>
#include <memory>

namespace {

const char kWebKey[] = "Software\\Orvenstead\\TandrelWeb";
const char kBigFile[] = "data.bf";

} // namespace

CLauncher::CLauncher(platform::RegistryStore& registry)
    : m_registry(registry), m_handOver(&platform::Process::replaceWithSibling) {
    m_printer.setPresenter(&m_printView);
}

void CLauncher::registerEngine() {
    CMC_InteractiveTypes::registerAll();
    CMediaSetup::install();
    CWindow::setScreenFactory(&CScreenSetup::instance());
    CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
}

int CLauncher::uninstall(const CCommandLine6& commandLine) {
    const CXString game = commandLine.getParameter(CXString("game"));
    CXString key(kWebKey);
    key += "\\";
    key += game;
    const CXString fullName = CTandrelWEB::get_registry(CTandrelWEB::HKEY_CURRENT_USER, key, CXString("FullName"));
    if (!fullName.IsString()) return EXIT_FAILED;
    CXString question(std::string_view(platform::Cp1250::fromUtf8("Czy na pewno chesz odinstalować program '")));
    question += fullName;
    question += "' ?";
    const std::string caption = CXVersion::getCurrentVersion()->toString().str();
    if (!platform::MessageBox::current().askYesNo(caption, question.view(), nullptr)) return EXIT_FAILED;
    return CTandrelWEB::uninstall(commandLine.getPath());
}

bool CLauncher::installWebGame(const CCommandLine6& commandLine) {
    CDownloadManager manager;
    if (m_downloadView) manager.setView(m_downloadView);
    // Without a "server" switch the configured server (none unless set up).
    CXString server = commandLine.getServer();
    if (!server.IsString()) server = CWebSettings::getDefaultServer();
    return CTandrelWEB::install(&manager, commandLine.getPath(), commandLine.getFullName(), server);
}

int CLauncher::run(const char* commandLineText) {
    const std::string text = commandLineText != nullptr ? commandLineText : "";
    auto commandLine = std::make_unique<CCommandLine6>(text.c_str());

    // A downloaded update waits: the updater installed with the launcher takes over. Only that one: a
    // program found in a game's or a download's folder is never started.
    if (CUpdateProbe::isUpdatePending() && m_handOver) m_handOver(UPDATER, {UPDATER, text});

    m_registry.setString(kWebKey, "Version", CXVersion::getCurrentVersion()->toString().str());

    // The web edition's values live in the launcher's registry store for the whole run.
    struct WebRegistry {
        explicit WebRegistry(platform::RegistryStore& store) { CWebSettings::setRegistry(&store); }
        ~WebRegistry() { CWebSettings::setRegistry(nullptr); }
    } webRegistry(m_registry);

    if (commandLine->isParameter(CXString("uninstall"))) return uninstall(*commandLine);

    registerEngine();
    // APPLICATION's PRINT prints through the launcher's dialog for this run.
    struct Printer {
        explicit Printer(CMC_PrintIfc* printer) { CMC_Application_Runner::setPrintIfc(printer); }
        ~Printer() { CMC_Application_Runner::setPrintIfc(nullptr); }
    } printer(&m_printer);
    CLanguageOSVer language;
    const CXString startFolder = CFile::getCurrentDirectory();

    // A web game: installed first when it is not, then played from its folder, always in a window.
    CPlayStatistics statistics(m_registry);
    bool counted = false;
    uint32_t sessionStart = 0;
    if (commandLine->isGame()) {
        if (!installWebGame(*commandLine)) return EXIT_FAILED;
        if (commandLine->isParameter(CXString("install"))) {
            const CXString version = commandLine->getVersion();
            if (version.IsString()) {
                CXString key(kWebKey);
                key += "\\";
                key += commandLine->getPath();
                CTandrelWEB::add_registry(CTandrelWEB::HKEY_CURRENT_USER, key, CXString("Version"), version);
            }
            return EXIT_OK;
        }
        platform::FileSystem::setCurrentDirectory(commandLine->getPath().view());
        commandLine->runInWindow(true);
        sessionStart = statistics.statsBeginSession(*commandLine);
        counted = true;
    }
    // The play time of a counted web game, added once at the end of the run.
    auto endSession = [&] {
        if (counted) statistics.statsEndSession(*commandLine, sessionStart);
        counted = false;
    };

    CLauncherIni ini;
    ini.read();
    ini.applyTo(*commandLine);

    platform::Window systemWindow;
    if (!CMainWindow::create(systemWindow, *commandLine, ini.getTitle())) {
        std::fprintf(stderr, "tandrel: no window: %s\n", systemWindow.error().c_str());
        endSession();
        return EXIT_OK;
    }
    // The print dialog is the game window's own, above it in full screen too.
    struct PrintOwner {
        PrintOwner(CPrintDialogView& view, const platform::Window& owner) : m_view(view) { view.setOwner(&owner); }
        ~PrintOwner() { m_view.setOwner(nullptr); }
        CPrintDialogView& m_view;
    } printOwner(m_printView, systemWindow);
    // The second window, when the delay switch asks for one, shows the picture again later (window mode).
    platform::Window secondWindow;
    CMainWindow::createSecond(secondWindow, systemWindow, *commandLine, ini.getTitle());
    // The cursors are made while the system window exists; they outlive the engine window, which shows them.
    CLauncherCursors cursors;
    auto window = std::make_unique<CWindow>(&systemWindow, commandLine.get(), &language,
                                            commandLine->getResolution(), cursors.get(CLauncherCursors::Kind::MAIN),
                                            startFolder, false);
    set(window.get(), nullptr);
    if (m_debuggerHooks.start) m_debuggerHooks.start(*window);
    language.setWindowIfc(window.get());
    window->OnActivateApp(true);
    window->SetActiveCursor(cursors.get(CLauncherCursors::Kind::ACTIVE));
    window->SetWaitCursor(cursors.get(CLauncherCursors::Kind::WAIT));

    if (window->LastError() == 0) {
        if (commandLine->isWindowMode()) {
            window->CreateSurface(secondWindow.isOpen() ? &secondWindow : nullptr);
        } else if (window->SetDisplayMode(commandLine->getResolution(), 16) != 0) {
            window->SetDisplayMode(commandLine->getResolution(), 15);
        }
    }

    std::unique_ptr<CApplication> application;
    if (window->LastError() == 0) {
        application = std::make_unique<CApplication>(window.get(), ini.getIniFile(), CXString(kBigFile),
                                                     commandLine.get());
        application->preinitializeApplication(false);
    }

    CMC_Application* game = application != nullptr ? application->getMCApplicationIfc() : nullptr;
    if (game != nullptr) {
        if (!CVersionGate::passes(*CXVersion::getCurrentVersion(), game->getPlatformVersion())) {
            const CXVersion* required = game->getPlatformVersion();
            platform::MessageBox::current().show(CVersionGate::editionName(required).view(),
                                                 CVersionGate::message(required).view(), &systemWindow);
        } else {
            CScenesMenu menu;
            menu.buildScenesMenu(game);
            menu.setDialogs(m_debuggerHooks.dialogs);
            menu.setPanel(m_debuggerHooks.panel);
            // The player's program takes only Redraw and Exit: the rest is offered where a host takes it.
            menu.setItemStates(m_debuggerHooks.takes, m_debuggerHooks.checked);
            // A paced loop shows the bar's frames with the game's, at most once per refresh.
            menu.setFramesWithTheGame(m_pacing);
            struct Shown {
                Shown(const CScenesMenu*& slot, const CScenesMenu& menu) : m_slot(slot) { slot = &menu; }
                ~Shown() { m_slot = nullptr; }
                const CScenesMenu*& m_slot;
            } shown(m_menu, menu);
            // The bar sits above the game's picture, in window mode without "noframe" only.
            if (commandLine->isWindowMode() && !commandLine->isNoFrame()) menu.attach(window.get());
            // The second window first, so that the main window is the one raised and given the focus.
            if (window->getSecondaryDisplay() != nullptr) secondWindow.show();
            systemWindow.show();
            CWindowEvents events(*window);
            platform::EventPump pump(systemWindow, *window->getDIIfc(), events);
            CMessageLoop loop(*window, [&pump] { return pump.pump(); }, m_sleep);
            CWindow* engineWindow = window.get();
            loop.setAfterFrame([&, engineWindow] {
                for (int id : menu.takeCommands()) {
                    if (m_debuggerHooks.command && m_debuggerHooks.command(*engineWindow, id)) continue;
                    OnWindowCommand(engineWindow, nullptr, id);
                }
                if (m_debuggerHooks.draw && m_debuggerHooks.draw(*engineWindow)) menu.askFrames();
                if (m_frameHook) m_frameHook(*engineWindow);
            });
            // A turn waits for the display's next refresh or the engine's next timer or animation frame.
            CFramePace pace;
            if (m_pacing) loop.setPace([&pace, engineWindow] { pace.wait(*engineWindow); });
            loop.run();
        }
    }

    application.reset();
    if (m_debuggerHooks.end) m_debuggerHooks.end(*window);
    language.setWindowIfc(nullptr);
    set(nullptr, nullptr);
    window.reset();
    endSession();
    commandLine.reset();
    return EXIT_OK;
}
