// The window's choice of fonts: when it scales, which face and size the LCD
// gets, which resource texts are ignored, and how a missing face is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fontchoice.h"

namespace {

// One call of chooseFonts: its four arguments in order, then what the returned FontChoice must
// hold.
struct ChoiceRow {
    const char *name;
    // The resource texts, where null stands for a resource that is not set. An empty text must
    // give the same result and raise neither bad flag.
    const char *faceName, *faceSize, *xftDpi;
    double screenDpi;
    // The two differ when a face or a valid size is given at a low resolution: the LCD scales and
    // the widgets do not. Above 120 DPI both scale, even with no resource set.
    bool lcdScalable, widgetsScalable;
    const char *face;
    // Points times dpi / 72. The rows without a usable size expect 15 points: 15 * 96 / 72 = 20,
    // and 15 * 192 / 72 = 40.
    double pixels; // the LCD face's size at the chosen resolution
    double dpi;
    // True when a text was set but rejected. The choice then goes on as if it were unset: "1e6" on
    // a 192 DPI screen gives 192 with badDpi true.
    bool badSize, badDpi;
};

// The rows around 120 pin the limit as exclusive: 120 stays unscaled, 120.5 scales.
const ChoiceRow choiceRows[] = {
    {"nothing set on a 96 DPI screen", nullptr, nullptr, nullptr, 96, false, false, "DejaVu Sans Mono", 20, 96, false, false},
    {"empty texts count as unset", "", "", "", 100, false, false, "DejaVu Sans Mono", 20.83, 100, false, false},
    {"Xft.dpi of 120 still unscaled", nullptr, nullptr, "120", 100, false, false, "DejaVu Sans Mono", 25, 120, false, false},
    {"Xft.dpi just above 120", nullptr, nullptr, "120.5", 100, true, true, "DejaVu Sans Mono", 25.1, 120.5, false, false},
    {"Xft.dpi 192: twice the 12x24 cell", nullptr, nullptr, "192", 100, true, true, "DejaVu Sans Mono", 40, 192, false, false},
    {"Xft.dpi with blanks", nullptr, nullptr, " 192 ", 100, true, true, "DejaVu Sans Mono", 40, 192, false, false},
    {"a 192 DPI screen without Xft.dpi", nullptr, nullptr, nullptr, 192, true, true, "DejaVu Sans Mono", 40, 192, false, false},
    {"Xft.dpi wins over the screen's size", nullptr, nullptr, "96", 192, false, false, "DejaVu Sans Mono", 20, 96, false, false},
    {"a face alone at 96 DPI: only the LCD", "Noto Sans Mono", nullptr, nullptr, 96, true, false, "Noto Sans Mono", 20, 96, false, false},
    {"a size alone at 96 DPI", nullptr, "30", nullptr, 96, true, false, "DejaVu Sans Mono", 40, 96, false, false},
    {"face and size at 192 DPI", "Mono", "7.5", "192", 96, true, true, "Mono", 20, 192, false, false},
    {"a size that is no number", nullptr, "big", nullptr, 96, false, false, "DejaVu Sans Mono", 20, 96, true, false},
    {"a size of 0", nullptr, "0", nullptr, 96, false, false, "DejaVu Sans Mono", 20, 96, true, false},
    {"a negative size", nullptr, "-12", nullptr, 96, false, false, "DejaVu Sans Mono", 20, 96, true, false},
    {"a size beyond reason", nullptr, "5000", nullptr, 96, false, false, "DejaVu Sans Mono", 20, 96, true, false},
    {"a number with a tail", nullptr, "12pt", "192", 96, true, true, "DejaVu Sans Mono", 40, 192, true, false},
    {"an Xft.dpi that is no number", nullptr, nullptr, "high", 96, false, false, "DejaVu Sans Mono", 20, 96, false, true},
    {"an Xft.dpi beyond reason", nullptr, nullptr, "1e6", 192, true, true, "DejaVu Sans Mono", 40, 192, false, true},
};

TEST(FontChoice, ResourcesAndResolutionGiveTheFonts)
{
    for (const ChoiceRow &row : choiceRows) {
        SCOPED_TRACE(row.name);
        FontChoice choice = chooseFonts(row.faceName, row.faceSize, row.xftDpi, row.screenDpi);
        EXPECT_EQ(choice.lcdScalable, row.lcdScalable);
        EXPECT_EQ(choice.widgetsScalable, row.widgetsScalable);
        EXPECT_STREQ(choice.lcdFace, row.face);
        // The table rounds to two decimals, as 15 * 100 / 72 = 20.833 to 20.83, hence the
        // tolerance.
        EXPECT_NEAR(pointsToPixels(choice.lcdPoints, choice.dpi), row.pixels, 0.01);
        EXPECT_DOUBLE_EQ(choice.dpi, row.dpi);
        EXPECT_EQ(choice.badSize, row.badSize);
        EXPECT_EQ(choice.badDpi, row.badDpi);
    }
}

TEST(FontChoice, ScreenResolutionFromItsSize)
{
    struct Row {
        int pixels, millimetres;
        // Pixels * 25.4 / millimetres, as 2160 * 25.4 / 286 = 191.83. A zero in either dimension
        // gives 96, so a screen that reports no size causes no division by zero.
        double dpi;
    } rows[] = {{1024, 260, 100.03}, {2160, 286, 191.83}, {768, 203, 96.09}, {1024, 0, 96}, {0, 260, 96}};
    for (const Row &row : rows) {
        SCOPED_TRACE(std::to_string(row.pixels) + " px over " + std::to_string(row.millimetres) + " mm");
        EXPECT_NEAR(screenResolution(row.pixels, row.millimetres), row.dpi, 0.01);
    }
}

// Names compare whole, ignoring case and blanks, and one equal family anywhere in the list is
// enough. A longer or shorter name does not answer, while a generic name such as "sans" answers
// even with no families.
TEST(FontChoice, AMatchAnswersTheFaceOnlyByItsNameOrAGenericOne)
{
    struct Row {
        const char *asked;
        std::vector<const char *> families;
        bool answers;
    } rows[] = {
        {"DejaVu Sans Mono", {"DejaVu Sans Mono"}, true},
        {"dejavusansmono", {"DejaVu Sans Mono"}, true},
        {"DejaVu Sans Mono", {"DejaVu Sans", "DejaVu Sans Mono"}, true},
        {"DejaVu Sans", {"DejaVu Sans Mono"}, false},
        {"DejaVu Sans Mono", {"DejaVu Sans"}, false},
        {"No Such Face", {"DejaVu Sans"}, false},
        {"No Such Face", {}, false},
        {"Monospace", {"DejaVu Sans Mono"}, true},
        {"mono", {"Noto Sans Mono"}, true},
        {"sans", {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.asked);
        // For an empty list data() may be null, so the count of 0 is what tells that there is
        // nothing to read.
        EXPECT_EQ(faceAnswers(row.asked, row.families.data(), int(row.families.size())), row.answers);
    }
}

} // namespace
