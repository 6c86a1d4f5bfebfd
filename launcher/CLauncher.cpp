#include "launcher/CLauncher.h"

#include "core/CFile.h"
#include "core/CXVersion.h"
#include "graphics/CRefreshScreen.h"
#include "graphics/CScreenSetup.h"
#include "launcher/CLauncherIni.h"
#include "launcher/CMainWindow.h"
#include "launcher/CScenesMenu.h"
#include "launcher/CUpdateProbe.h"
#include "launcher/CVersionGate.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "platform/Window.h"
#include "script/CMC_Application.h"
#include "script/CMC_Scene.h"
#include "script/CMC_ScriptTypes.h"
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
    : m_registry(registry), m_handOver(&platform::Process::replaceWithSibling) {}

void CLauncher::registerEngine() {
    CMC_ScriptTypes::registerAll();
    CWindow::setScreenFactory(&CScreenSetup::instance());
    CRefreshScreen::setDefUnitSource(&CMC_Scene::getDefUnit);
}

void CLauncher::reportWebNotBuilt() {
    std::fprintf(stderr, "tandrel: %s\n", WEB_NOT_BUILT);
    platform::MessageBox::current().show("Tandrel", WEB_NOT_BUILT, nullptr);
}

int CLauncher::run(const char* commandLineText) {
    const std::string text = commandLineText != nullptr ? commandLineText : "";
    auto commandLine = std::make_unique<CCommandLine6>(text.c_str());

    // A downloaded update waits: the updater installed with the launcher takes over. Only that one: a
    // program found in a game's or a download's folder is never started.
    if (CUpdateProbe::isUpdatePending() && m_handOver) m_handOver(UPDATER, {UPDATER, text});

    m_registry.setString(kWebKey, "Version", CXVersion::getCurrentVersion()->toString().str());

    if (commandLine->isParameter(CXString("uninstall")) || commandLine->isGame() ||
        commandLine->isParameter(CXString("install"))) {
        reportWebNotBuilt();
        return EXIT_FAILED;
    }

    registerEngine();
    CLanguageOSVer language;
    const CXString startFolder = CFile::getCurrentDirectory();

    CLauncherIni ini;
    ini.read();
    ini.applyTo(*commandLine);

    platform::Window systemWindow;
    if (!CMainWindow::create(systemWindow, *commandLine, ini.getTitle())) {
        std::fprintf(stderr, "tandrel: no window: %s\n", systemWindow.error().c_str());
        return EXIT_OK;
    }
    auto window = std::make_unique<CWindow>(&systemWindow, commandLine.get(), &language,
                                            commandLine->getResolution(), nullptr, startFolder, false);
    language.setWindowIfc(window.get());
    window->OnActivateApp(true);

    if (window->LastError() == 0) {
        if (commandLine->isWindowMode()) {
            window->CreateSurface(nullptr);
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
            // The bar lies over the game's picture, in window mode without "noframe" only.
            if (commandLine->isWindowMode() && !commandLine->isNoFrame()) menu.attach(window.get());
            systemWindow.show();
            CWindowEvents events(*window);
            platform::EventPump pump(systemWindow, *window->getDIIfc(), events);
            CMessageLoop loop(*window, [&pump] { return pump.pump(); }, m_sleep);
            CWindow* engineWindow = window.get();
            loop.setAfterFrame([&, engineWindow] {
                for (int id : menu.takeCommands()) OnWindowCommand(engineWindow, nullptr, id);
                if (m_frameHook) m_frameHook(*engineWindow);
            });
            loop.run();
        }
    }

    application.reset();
    language.setWindowIfc(nullptr);
    window.reset();
    commandLine.reset();
    return EXIT_OK;
}
