#pragma once
#include "core/CXRect.h"
#include "core/CXSize.h"
#include "platform/PrintPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CPrintDialog;
class CPrintService;
class CWindow;

// Prints a rectangle of the window's picture on one landscape page: the
// player chooses a print queue or saving in the print dialog, the window is
// redrawn at once, the rectangle (window client coordinates, clamped to the
// screen) is taken from the screen and stretched, its proportions kept, as
// large as fits on an A4 landscape page at 300 dots per inch, centred. The
// page becomes a PDF document titled "DocPrint" that goes to the chosen queue
// as the job "DocPrint", or is saved as "DocPrint.pdf" in the service's
// folder (the user's documents folder), never over an existing file
// ("DocPrint (2).pdf", ...). A printer is a temporary: its constructor does
// the whole job. Main thread only.
class CPrinter {
public:
    /// The page in dots: A4 landscape at 300 dots per inch.
    static constexpr int PAGE_WIDTH = 3508;
    static constexpr int PAGE_HEIGHT = 2480;
    static constexpr int DOTS_PER_INCH = 300;

    /// What the job came to.
    enum class Outcome {
        CANCELLED,  // the player cancelled, or no dialog could be shown
        PRINTED,    // the print system took the job
        SAVED,      // the document was saved
        FAILED,     // nothing to print (an empty rectangle, no screen) or the document went nowhere
    };

    /// Shows the service's print dialog and, when the player confirms, prints the rectangle of the window's
    /// picture (see above).
    CPrinter(CWindow* window, CXRect rect, CPrintService& service);

    /// What the job came to.
    Outcome getOutcome() const { return m_outcome; }
    /// The print system's number of the job (0 unless printed).
    int getJob() const { return m_job; }
    /// The path of the saved document ("" unless saved).
    const std::string& getSavedPath() const { return m_savedPath; }

    /// Where a picture of that size goes on a page of that size: as large as fits with its proportions kept
    /// (truncated), centred; an empty rectangle for an empty picture or page.
    static CXRect fitOnPage(CXSize picture, CXSize page);
    /// The window's picture in the rectangle, clamped to the screen, after a forced redraw, as 0x00RRGGBB
    /// pixels row after row; rect becomes the clamped rectangle. Empty when nothing is left or the screen is
    /// not a 15- or 16-bit picture.
    static std::vector<uint32_t> capture(CWindow* window, CXRect& rect);
    /// The page of a picture (0x00RRGGBB pixels of that size): fitted and centred on the A4 landscape page.
    static platform::PrintPage makePage(std::vector<uint32_t> pixels, CXSize size);

private:
    // Prints the rectangle on the page and hands the page where the dialog said.
    void print(CXRect rect, const CPrintDialog& dialog, CPrintService& service);

    CWindow* m_window;  // the window whose picture is printed
    Outcome m_outcome = Outcome::CANCELLED;
    int m_job = 0;
    std::string m_savedPath;
};
