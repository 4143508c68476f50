#pragma once

// What a reader sees of a text, read back from what was drawn: the glyphs of
// each line from left to right, each right-to-left run turned around and its
// brackets mirrored, as the eye meets them on the page or the screen. A text
// reads in order when the glyphs drawn are those of its words in the order
// a reader of its language expects, whatever the direction of its page.

#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>

namespace platform {
class RenderedReport;
}

namespace testsupport {

struct DrawnLine {
    double y = 0;    // the baseline, in the device's units
    QString glyphs;  // left to right, blanks and direction marks left out
    // The smallest share of its font a run of the line is drawn at (a text
    // drawn smaller to fit its cell), against the unit scale of the device.
    double smallestScale = 1;
};

// One run of text drawn, on the device: its text as written, where its
// glyphs stand (from the top of its font's capitals to its baseline, from
// its first glyph to the end of its advance) and the room it was drawn in
// (the painter's clip, the device's edge and, for a widget rendered on the
// device, the widget's own).
struct DrawnRun {
    QString text;
    QRectF glyphs;
    QRectF room;
    bool rightToLeft = false;
};

// A paint device that draws nothing and keeps every run of text drawn on it,
// where it stands.
class GlyphRecorder : public QPaintDevice {
public:
    explicit GlyphRecorder(QSize size = QSize(4000, 4000), int dpi = 96);
    ~GlyphRecorder() override;

    // The lines drawn so far, top to bottom.
    QList<DrawnLine> lines() const;
    // Every run drawn so far, in the order drawn.
    QList<DrawnRun> runs() const;
    // How much a drawing scales a text drawn at its font's own size (a
    // report's layout dots to the device's): 1 unless said.
    void setUnitScale(double scale) { unitScale_ = scale; }

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    QSize size_;
    int dpi_;
    double unitScale_ = 1;
};

// The lines of a page of a report.
QList<DrawnLine> drawnLines(const platform::RenderedReport& report, int page);

// What a report draws of the fields its template joins on one line (two
// names, a class and its Arabic name in brackets, a town and a date) that a
// reader cannot read: a field not drawn whole, or the fields out of the
// line's order (the page's, or that of the template's isolate around them);
// and a field a routine joined into a sentence (platform::asField) not drawn
// whole. Each fault names the file, the template's line and the values.
QStringList joinedFieldFaults(const platform::RenderedReport& report);

// The glyphs, left to right, of a text whose words a reader sees in the order
// `seen` gives, from left to right: a word with an Arabic letter is drawn
// turned around and its brackets mirrored.
QString glyphsOf(const QString& seen);

// The glyphs of one word as it is written: turned around, its brackets
// mirrored, when it holds an Arabic letter.
QString glyphsOfWord(const QString& word);

// Whether a line holds those glyphs in one piece.
bool shows(const QList<DrawnLine>& lines, const QString& glyphs);

// Texts of both directions with digits, Latin letters and brackets, as a
// school writes them, and the order their words are seen in from left to
// right, on a page or a control of either direction: a text reads in the
// direction of its first strong letter; a number keeps its groups; a run
// written the other way keeps its own order, with its brackets and the
// number just before it.
struct MixedText {
    QString text;
    QString seen;
};
const QList<MixedText>& mixedTexts();

// One of those that hold in `length` characters, each in turn (`turn`);
// none when none does.
const MixedText* mixedText(int length, int turn);

}  // namespace testsupport
