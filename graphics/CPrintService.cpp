/*
 * Fills in what a print job lacks: an unset folder becomes the documents folder, a null object an
 * empty box; constructing the local CPrinter runs the job.
 */
#include "graphics/CPrintService.h"

#include "graphics/CGraphicsObject.h"
#include "graphics/CPrinter.h"
#include "platform/UserFolders.h"

std::string CPrintService::getSaveFolder() const {
    return m_saveFolder.empty() ? platform::UserFolders::documents() : m_saveFolder;
}

CXRect CPrintService::getBox(CGraphicsObject* object) {
    return object != nullptr ? object->GetBoundingBox() : CXRect(0, 0, 0, 0);
}

void CPrintService::print(CWindow* window, const CXRect& rect) { CPrinter printer(window, rect, *this); }
