/*
 * Answers the installer's pages and questions from the switches handed over at construction, so
 * nothing here waits for a user. A page method adjusts its page where an answer calls for it and
 * returns true, except that a licence not accepted or a copy that does not end Ok returns false.
 * Warnings and message texts are turned from code page 1250 into UTF-8 on their way to the stream.
 */
#include "installer/CBatchFrontEnd.h"

#include "installer/CCopyDlg.h"
#include "installer/CDirectoryDlg.h"
#include "installer/CInstallTypeDlg.h"
#include "installer/CLanguageDlg.h"
#include "installer/CLicenceDlg.h"
#include "platform/Cp1250.h"

#include <algorithm>

CBatchFrontEnd::CBatchFrontEnd(Answers answers, std::ostream& messages)
    : m_answers(std::move(answers)), m_messages(messages) {}

bool CBatchFrontEnd::runLanguagePage(CLanguageDlg& page) { return true; }

bool CBatchFrontEnd::runLicencePage(CLicenceDlg& page) {
    if (!m_answers.acceptLicence)
        m_messages << "tandrel-install: the licence was not accepted (--accept-licence accepts it)\n";
    return m_answers.acceptLicence;
}

bool CBatchFrontEnd::runInstallTypePage(CInstallTypeDlg& page) {
    if (m_answers.type == "min") page.pick(0);
    else if (m_answers.type == "max") page.pick(2);
    else page.pick(1);
    return true;
}

bool CBatchFrontEnd::runDirectoryPage(CDirectoryDlg& page) {
    if (!m_answers.target.empty()) page.setPath(m_answers.target);
    return true;
}

bool CBatchFrontEnd::runCopyPage(CCopyDlg& page) {
    CCopyDlg::Result result;
    // No window drives the page here, so this loop does, tick after tick until the result is Ok or
    // Cancel.
    do {
        result = page.tick();
    } while (result == CCopyDlg::Result::Running);
    // Printed after a failed copy too; a warning alone does not change the return value.
    for (const std::string& warning : page.warnings())
        m_messages << "tandrel-install: warning: " << platform::Cp1250::toUtf8(warning) << "\n";
    return result == CCopyDlg::Result::Ok;
}

bool CBatchFrontEnd::askCreateFolder(const std::string& caption, const std::string& text) { return true; }

bool CBatchFrontEnd::askOptionalProgram(int n, const std::string& caption, const std::string& text) {
    // A program not listed is declined, so an empty list runs none.
    return std::find(m_answers.optional.begin(), m_answers.optional.end(), n) != m_answers.optional.end();
}

void CBatchFrontEnd::showMessage(const std::string& caption, const std::string& text, Icon icon) {
    m_messages << "tandrel-install: " << (icon == Icon::Stop ? "error: " : "") << platform::Cp1250::toUtf8(caption)
               << ": " << platform::Cp1250::toUtf8(text) << "\n";
}
