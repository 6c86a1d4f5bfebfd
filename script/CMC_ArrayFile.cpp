/*
 * Stores the elements of a script array and reads them back, as a comma-separated ini entry or as
 * a binary file of typed records. Saving resolves the script's file name, streams the count and
 * the records through an archive into a whole-file writer, and commits only if the archive did not
 * fail. Loading resolves the name, opens the file and passes it to the parser, which checks
 * length, count and each record and takes back its own elements when one is damaged. Elements a
 * load returns are raw pointers the caller must delete.
 */
#include "script/CMC_ArrayFile.h"

#include "core/CConfig.h"
#include "core/CFile.h"
#include "core/CLog.h"
#include "core/CStringTokenizer.h"
#include "core/CWholeFileWriter.h"
#include "core/CXArchive.h"
#include "script/CMC_ObjectTypes.h"
#include "script/CMC_ObjectsContainer.h"
#include "script/CMC_Variable.h"
#include "shell/CPath.h"
#include "script/CMC_Bool.h"
#include "script/CMC_Double.h"
#include "script/CMC_Integer.h"
#include "script/CMC_String.h"

#include <array>
#include <memory>

namespace {

// Open modes of the binary file.
constexpr int kReadBinary = CFile::MODE_READ | CFile::MODE_BINARY;

CWindow* windowOf(CMC_ObjectsContainer* container) { return container != nullptr ? container->getWindow() : nullptr; }

CXString sectionOf(CMC_ObjectsContainer* container) { return container != nullptr ? container->getName() : CXString(); }

// One value of each basic kind to read records into; the elements are their clones.
struct Readers {
    // Indexed by type number 1 to 4, which is why there are five places; place 0 stays null, so a
    // type must pass isBasicValue before it serves as an index.
    std::array<std::unique_ptr<CMC_Variable>, 5> byType;
    Readers() {
        const CXString name("f");
        byType[CMC_ObjectTypes::INTEGER] = std::make_unique<CMC_Integer>(name);
        byType[CMC_ObjectTypes::STRING] = std::make_unique<CMC_String>(name);
        byType[CMC_ObjectTypes::BOOL] = std::make_unique<CMC_Bool>(name);
        byType[CMC_ObjectTypes::DOUBLE] = std::make_unique<CMC_Double>(name);
    }
};

// Undoes a partial load: elements before from stay, the rest are deleted and their pointers
// dropped, so none is left dangling in the vector.
void deleteAll(std::vector<CMC_Variable*>& elements, std::size_t from) {
    for (std::size_t i = from; i < elements.size(); ++i) delete elements[i];
    elements.resize(from);
}

} // namespace

// --- Ini form -----------------------------------------------------------------------------------

bool CMC_ArrayFile::saveINI(CMC_ObjectsContainer* container, const CXString& key, const CXString& text) {
    CConfig* ini = CMC_Variable::getGameIni();
    return ini != nullptr && ini->PutString(sectionOf(container), key, text);
}

CXString CMC_ArrayFile::loadINI(CMC_ObjectsContainer* container, const CXString& key) {
    CConfig* ini = CMC_Variable::getGameIni();
    return ini != nullptr ? ini->GetString(sectionOf(container), key) : CXString();
}

std::vector<CXString> CMC_ArrayFile::splitINI(const CXString& text) {
    std::vector<CXString> pieces;
    CStringTokenizer tokens(text, CXString(","));
    while (tokens.hasMoreTokens()) pieces.push_back(tokens.nextToken());
    return pieces;
}

// --- Binary file --------------------------------------------------------------------------------

void CMC_ArrayFile::write(CXArchive* archive, const std::vector<CMC_Variable*>& elements) {
    int count = 0;
    // The count stands before the records, so the basic elements are counted in a pass of their
    // own; both loops must use the same test or count and records would disagree. INTEGER 7, an
    // ARRAY and STRING "ab" give count 2 and 4 + 8 + 10 = 22 bytes.
    for (CMC_Variable* element : elements) {
        if (CMC_ObjectTypes::isBasicValue(element->getType())) ++count;
    }
    *archive << count;
    for (CMC_Variable* element : elements) {
        if (CMC_ObjectTypes::isBasicValue(element->getType())) element->store(archive);
    }
}

std::string CMC_ArrayFile::bytes(const std::vector<CMC_Variable*>& elements) {
    CWholeFileWriter memory{CXString()};
    CXArchive archive(&memory, true);
    write(&archive, elements);
    return memory.data();
}

bool CMC_ArrayFile::save(CMC_ObjectsContainer* container, const CXString& fileName,
                         const std::vector<CMC_Variable*>& elements) {
    CXString path;
    if (!CPath::resolveGameWriteName(windowOf(container), fileName, &path)) return false;
    CWholeFileWriter file(path);
    CXArchive archive(&file, true);
    write(&archive, elements);
    return !archive.failed() && file.commit();
}

bool CMC_ArrayFile::read(CFile* file, std::vector<CMC_Variable*>& loaded) {
    if (file == nullptr) return false;
    const int64_t length = file->Length();
    if (length < 0 || length > MAX_FILE) return false;
    CXArchive archive(file, false);
    int count = 0;
    archive >> &count;
    if (archive.failed()) return false;
    if (count <= 0) return true;
    // Bounds the count before memory is reserved for it: in a 20-byte file 16 bytes follow the
    // count, room for 2 records of MIN_RECORD bytes, so a count of 3 is refused.
    if (count > (length - file->Tell()) / MIN_RECORD) return false;

    Readers readers;
    // The vector may already hold elements of the caller; a failed read removes only those from
    // this place on.
    const std::size_t start = loaded.size();
    loaded.reserve(start + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int type = 0;
        archive >> &type;
        if (archive.failed() || !CMC_ObjectTypes::isBasicValue(type)) break;
        CMC_Variable* reader = readers.byType[static_cast<std::size_t>(type)].get();
        reader->restore(&archive);
        if (archive.failed()) break;
        loaded.push_back(static_cast<CMC_Variable*>(reader->clone()));
    }
    if (loaded.size() - start == static_cast<std::size_t>(count)) return true;
    deleteAll(loaded, start);
    return false;
}

bool CMC_ArrayFile::load(CMC_ObjectsContainer* container, const CXString& fileName, std::vector<CMC_Variable*>& loaded) {
    CXString path;
    if (!CPath::resolveGameFileName(windowOf(container), fileName, &path)) return false;
    CFile file(windowOf(container), path, kReadBinary);
    if (file.LastError() != 0) return false;
    if (read(&file, loaded)) return true;
    CLog::write(CXString("Damaged array file, nothing loaded: ") + fileName + "\n", true);
    return false;
}
