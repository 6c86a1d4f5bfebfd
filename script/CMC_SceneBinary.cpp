#include "script/CMC_SceneBinary.h"

#include "core/CFile.h"
#include "core/CReport.h"
#include "core/CSafeName.h"
#include "core/CWholeFileSet.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "core/CXVector.h"
#include "platform/DebugOutput.h"
#include "platform/EngineFiles.h"
#include "script/CMC_Application.h"
#include "script/CMC_BasicCondition.h"
#include "script/CMC_Behaviour.h"
#include "script/CMC_ObjectMakers.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_Scene.h"
#include "shell/CWindow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

CWholeFileSet* CMC_SceneBinary::s_files = nullptr;
CXString CMC_SceneBinary::s_refusal;
bool CMC_SceneBinary::s_refused = false;

namespace {

// A read-only file over bytes held in memory (a container's stored head, read again at every load).
class HeldBytes : public CFile {
public:
    explicit HeldBytes(const std::string& bytes) : m_bytes(bytes) {}
    int Length() override { return static_cast<int>(m_bytes.size()); }
    int Tell() override { return m_position; }
    int Seek(int offset, int origin) override {
        const long long base = origin == 0 ? 0 : origin == 1 ? m_position : Length();
        const long long to = base + offset;
        if (to < 0 || to > Length()) return -1;
        m_position = static_cast<int>(to);
        return 0;
    }
    int Read(void* buffer, int count) override {
        if (count < 1 || buffer == nullptr) return 0;
        const int n = std::min(count, Length() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, static_cast<std::size_t>(n));
        m_position += n;
        return n;
    }
    int Write(const void*, int) override { return 0; }
    int Close() override { return 0; }

private:
    const std::string& m_bytes;
    int m_position = 0;
};

// Destroys a scratch container's own objects without finalising them (no script runs), then the container.
void destroyScratch(CMC_Scene* scratch, const std::vector<CMC_Object*>& own) {
    for (CMC_Object* object : own) scratch->removeObject(object);
    for (auto it = own.rbegin(); it != own.rend(); ++it) delete *it;
    scratch->emptyTrash();
    if (scratch->getParent() != nullptr) scratch->setParent(nullptr);
    delete scratch;
}

// Whether the name is the one a definition gives a behaviour written inline for an event of one of the
// owners: "beh_" + owner + "_" + event.
bool isInlineBehaviourName(const std::string& name, const std::unordered_set<std::string>& owners) {
    static const std::string prefix = "beh_";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t cut = name.find('_', prefix.size()); cut != std::string::npos; cut = name.find('_', cut + 1)) {
        if (cut + 1 < name.size() && owners.count(name.substr(prefix.size(), cut - prefix.size())) != 0) return true;
    }
    return false;
}

} // namespace

bool CMC_SceneBinary::hasBytes(CXArchive* archive, long long n) {
    if (archive == nullptr || archive->failed()) return false;
    CFile* file = archive->GetFileHandle();
    if (file == nullptr) return false;
    return static_cast<long long>(file->Length()) - file->Tell() >= n;
}

bool CMC_SceneBinary::isPlainName(const CXString& name) {
    return name.IsString() && name.Find('\\') < 0 && name.Find('/') < 0 && name.Find(':') < 0 &&
           CSafeName::staysBelow(name.view());
}

// --- Scene part -------------------------------------------------------------------------------------------

void CMC_SceneBinary::serializeScenePart(CMC_Scene* scene, CXArchive* archive) {
    if (scene == nullptr || archive == nullptr) return;
    if (archive->isStoring()) {
        writeContainer(scene, archive);
        return;
    }
    // The head is kept as read: the container binds its events from it again at every load.
    CFile* file = archive->GetFileHandle();
    const int start = file != nullptr ? file->Tell() : 0;
    scene->CMC_Object::serialize(archive);
    *archive >> &scene->m_path;
    if (archive->failed() || file == nullptr) return;
    const int end = file->Tell();
    std::string head(static_cast<std::size_t>(std::max(0, end - start)), '\0');
    file->Seek(start, 0);
    if (!head.empty()) file->Read(head.data(), static_cast<int>(head.size()));
    file->Seek(end, 0);
    scene->m_binaryHead = std::move(head);
    // Names read get the safe forms the text path gives them.
    if (!CSafeName::staysBelow(scene->m_path.view())) scene->m_folderOk = false;
}

// --- Object file, reading ---------------------------------------------------------------------------------

bool CMC_SceneBinary::readObjectFile(CMC_Scene* scene) {
    if (scene == nullptr || !isPlainName(scene->getName())) return false;
    const CXString name = scene->getName() + ".bin";
    if (!CFile::fileExists(name)) return false;
    CFile file(nullptr, name, CFile::MODE_READ | CFile::MODE_BINARY);
    if (file.LastError() != 0) return false;
    // The file is read in one go and parsed from memory: the reader's many small reads would each be a
    // call into the file system. A file too long to hold (or whose length cannot be had) is read in place.
    const int length = file.Length();
    if (length >= 0 && length <= CXArchive::MAX_LENGTH) {
        std::string bytes(static_cast<std::size_t>(length), '\0');
        if (length == 0 || file.Read(bytes.data(), length) == length) {
            HeldBytes held(bytes);
            CXArchive archive(&held, false);
            readObjects(scene, &archive);
            return true;
        }
        file.Seek(0, 0);
    }
    CXArchive archive(&file, false);
    readObjects(scene, &archive);
    return true;
}

int CMC_SceneBinary::readObjects(CMC_Scene* scene, CXArchive* archive) {
    if (scene == nullptr || archive == nullptr) return 0;
    CXString dlls;
    CXString background;
    CXString music;
    *archive >> &dlls >> &background >> &music;
    int count = 0;
    *archive >> &count;
    int read = 0;
    if (!archive->failed()) {
        scene->m_dlls = dlls;
        scene->m_background = background;
        scene->m_music = music;
        // The modules that read the types the engine does not know (scenes and episodes load theirs).
        if (scene->getType() != CMC_ObjectTypes::APPLICATION) scene->loadModules();
        // An entry takes at least its type number and an object head.
        for (; read < count && hasBytes(archive, 4 + MIN_HEAD_BYTES); ++read) {
            int type = 0;
            *archive >> &type;
            CMC_ObjectMakers::Maker maker = CMC_ObjectMakers::getMaker(type);
            const bool neverStored = CMC_ObjectMakers::isNeverStored(type);
            // A module's object reads its stored form itself while it is made.
            const bool readByModule = !neverStored && maker == nullptr;
            CMC_Object* object = neverStored   ? nullptr
                                 : readByModule ? scene->serializeEx(archive, type)
                                                : maker(scene);
            if (object == nullptr) {
                // Entries carry no length: nothing after an entry that nothing builds can be found.
                if (CReport::isOn()) CReport::show(CXString("Unknown type: ") + CMC_Object::typeToString(type));
                break;
            }
            object->setScene(scene);
            if (!readByModule) object->serialize(archive);
            if (archive->failed() || !object->getName().IsString()) {
                delete object;
                break;
            }
            scene->addObject(object);
        }
    }

    // The container's own bindings, from its head as stored.
    if (!scene->m_binaryHead.empty()) {
        scene->removeAllBehaviours();
        HeldBytes held(scene->m_binaryHead);
        CXArchive headArchive(&held, false);
        const CXString name = scene->getName();
        scene->CMC_Object::serialize(&headArchive);
        scene->setName(name);
    }
    scene->initializeBehaviours(scene, nullptr);
    std::vector<CMC_Object*> objects;
    CXVector* list = scene->getObjects();
    for (int i = 0; i < list->getSize(); ++i) objects.push_back(static_cast<CMC_Object*>(list->at(i)));
    for (CMC_Object* object : objects) {
        if (object == scene || scene->isParentLink(object)) continue;
        object->initializeBehaviours(scene, nullptr);
    }
    for (CMC_Object* object : objects) {
        if (object == scene || scene->isParentLink(object)) continue;
        if (auto* behaviour = dynamic_cast<CMC_Behaviour*>(object)) behaviour->resolveCondition();
        if (auto* condition = dynamic_cast<CMC_BasicCondition*>(object)) condition->noteResultBindings();
    }
    // A binding written inline in a definition gets its behaviour ready to run when it is bound, before any
    // object of the container is initialised (the container's own ONINIT fires first): so here.
    std::unordered_set<std::string> owners{scene->getName().str()};
    for (CMC_Object* object : objects) owners.insert(object->getName().str());
    for (CMC_Object* object : objects) {
        if (object == scene || scene->isParentLink(object)) continue;
        auto* behaviour = dynamic_cast<CMC_Behaviour*>(object);
        if (behaviour != nullptr && isInlineBehaviourName(object->getName().str(), owners)) behaviour->init();
    }
    return read;
}

// --- Writing ----------------------------------------------------------------------------------------------

void CMC_SceneBinary::refuse(const CXString& reason) {
    if (s_refused) return;
    s_refused = true;
    s_refusal = reason;
}

void CMC_SceneBinary::addFile(const CXString& name, std::string bytes) {
    if (platform::EngineFiles::isProtected(name.view())) {
        refuse(CXString("A file among the engine's own: ") + name);
        return;
    }
    s_files->add(name, std::move(bytes));
}

bool CMC_SceneBinary::storing() { return s_files != nullptr && !s_refused; }

void CMC_SceneBinary::writeContainer(CMC_Scene* scene, CXArchive* archive) {
    if (!storing()) {
        scene->CMC_Object::serialize(archive);
        *archive << scene->m_path;
        return;
    }
    const CXString name = scene->getName();
    if (!isPlainName(name)) {
        refuse(CXString("A container name that is no file name: ") + name);
        return;
    }
    if (!CSafeName::staysBelow(scene->m_path.view())) {
        refuse(CXString("A PATH that leaves the data folder: ") + scene->m_path);
        return;
    }

    const CXString saved = CFile::getCurrentDirectory();
    if (CWindow::getCDPath().IsString()) CFile::chDir(CWindow::getCDPath());
    if (CFile::chDir(scene->dataFolder()) != 0) {
        CFile::chDir(saved);
        refuse(CXString("A folder that cannot be entered: ") + scene->dataFolder());
        return;
    }
    const CXString folder = CFile::getCurrentDirectory();

    auto* scratch = new CMC_Scene(scene->getWindow(), scene->getType());
    scratch->setName(name);
    scratch->m_binary = scene->m_binary;
    scratch->m_binaryHead = scene->m_binaryHead;
    // Without the live parents: nothing of the scratch reaches the running game.
    scratch->storeCopyOf(scene);
    // The scene's modules make (and write) the objects of their own types.
    scratch->m_dlls = scene->m_dlls;
    scratch->loadModules();
    scratch->loadCnv();

    std::vector<CMC_Object*> own;
    std::vector<CMC_Object*> entries;
    CXVector* list = scratch->getObjects();
    for (int i = 0; i < list->getSize(); ++i) {
        auto* object = static_cast<CMC_Object*>(list->at(i));
        if (object == scratch || scratch->isParentLink(object)) continue;
        own.push_back(object);
        if (CMC_ObjectMakers::isNeverStored(object->getType())) continue;
        // A type the engine does not know can only come from a module, which reads it back.
        const bool moduleType = CMC_ObjectTypes::byId(object->getType()) == nullptr;
        if (CMC_ObjectMakers::getMaker(object->getType()) == nullptr && !moduleType) {
            refuse(CXString("No reader for type ") + CMC_Object::typeToString(object->getType()) + " of " +
                   object->getName() + " in " + name);
        }
        entries.push_back(object);
    }

    scratch->CMC_Object::serialize(archive);
    *archive << scene->m_path;

    CWholeFileWriter bytes(CXString("scratch"));
    CXArchive side(&bytes, true);
    side << scene->m_dlls << scene->m_background << scene->m_music;
    side << static_cast<int>(entries.size());
    for (CMC_Object* object : entries) {
        side << object->getType();
        object->serialize(&side);
    }
    if (storing()) addFile(folder + "\\" + name + ".bin", bytes.data());

    destroyScratch(scratch, own);
    CFile::chDir(saved);
}

bool CMC_SceneBinary::store(CMC_Application* application, CXString* reason) {
    if (application == nullptr) return false;
    CWholeFileSet files;
    s_files = &files;
    s_refused = false;
    s_refusal = CXString();

    const CXString saved = CFile::getCurrentDirectory();
    if (CWindow::getCDPath().IsString()) CFile::chDir(CWindow::getCDPath());
    CFile::chDir(CXString("Dane"));
    const CXString target = CFile::getCurrentDirectory() + "\\application.bin";
    CFile::chDir(saved);

    CWholeFileWriter bytes(CXString("application"));
    CXArchive archive(&bytes, true);
    application->serialize(&archive);
    bool ok = storing() && !archive.failed();
    if (ok) {
        // The application's file goes last: a start reads the new tree only once everything is in place.
        addFile(target, bytes.data());
        ok = storing() && files.commit();
        if (!ok) refuse(CXString("A file of the binary form cannot be written"));
    }
    if (reason != nullptr) *reason = s_refusal;
    if (!ok) platform::DebugOutput::write(std::string("Binary form not stored: ") + s_refusal.str() + "\n");
    s_files = nullptr;
    CFile::chDir(saved);
    return ok;
}
