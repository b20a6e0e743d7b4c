// Writes the cover and paper templates the cover chooser offers, drawn here as small vector PDFs:
//   cover_templates OUTPUT_FOLDER
// makes OUTPUT_FOLDER/covers/*.pdf and OUTPUT_FOLDER/noteback/*.pdf. Run by the build; the files are
// compiled into the pages_views library as ":/covers" and ":/noteback". Plain C++ so that it runs
// before anything else is built and without a display.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Page size in PDF points, 72 to the inch: 8.5 by 11 inches. The origin is the bottom left corner,
// so y grows upwards and the loops below start at kHeight to work down from the top.
constexpr double kWidth = 612;
constexpr double kHeight = 792;

struct Rgb {
    double r, g, b;
};

// `op` is the PDF operator: "rg" sets the fill colour, "RG" the stroke colour. Components run from
// 0 to 1. The colour stays in force until the same operator is used again.
std::string colour(const Rgb &c, const char *op)
{
    std::ostringstream out;
    out.precision(3);
    out << std::fixed << c.r << ' ' << c.g << ' ' << c.b << ' ' << op << '\n';
    return out.str();
}

// Fixed notation matters because PDF numbers may not have an exponent.
std::string number(double value)
{
    std::ostringstream out;
    out.precision(2);
    out << std::fixed << value;
    return out.str();
}

// Strokes with the colour and width in force, so callers emit "RG" and "w" first.
std::string line(double x1, double y1, double x2, double y2)
{
    return number(x1) + ' ' + number(y1) + " m " + number(x2) + ' ' + number(y2) + " l S\n";
}

// (x, y) is the lower left corner; the fill colour must be set before.
std::string fill(double x, double y, double w, double h)
{
    return number(x) + ' ' + number(y) + ' ' + number(w) + ' ' + number(h) + " re f\n";
}

// One page of kWidth x kHeight points whose content stream is `content`.
bool writePdf(const std::filesystem::path &path, const std::string &content)
{
    // The order is fixed: the entry at index k becomes object k + 1, and the references "2 0 R",
    // "3 0 R" and "4 0 R" inside the texts rely on it. Content must end in a newline, as
    // "endstream" follows it directly.
    std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(kWidth) + ' ' + number(kHeight) +
            "] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t k = 0; k < objects.size(); ++k) {
        // Taken before the object is appended, because the table needs the byte where "N 0 obj"
        // begins. The first is 9, the length of the header line.
        offsets.push_back(file.size());
        file += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const size_t xref = file.size();
    // The count includes the free entry 0 that the format demands, so four objects give 5 here and
    // in /Size.
    file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        // Each entry must be exactly 20 bytes, which is why a space stands before the newline: 10
        // digits, space, 5 digits, space, "n", space, newline.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
            std::to_string(xref) + "\n%%EOF\n";
    // Binary mode keeps newlines as single bytes; translated ones would shift the recorded
    // offsets.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file;
    return bool(out);
}

const Rgb kRule{0.62, 0.74, 0.88};
const Rgb kMargin{0.90, 0.45, 0.45};
const Rgb kGrid{0.78, 0.80, 0.84};
const Rgb kEngineering{0.55, 0.75, 0.62};

// Horizontal rules `spacing` apart from the top margin down, with a margin line on the left.
std::string ruled(double spacing, double top)
{
    std::string s = colour(kRule, "RG") + "0.6 w\n";
    // With spacing 20 and top 72 the rules run from y = 720 down to 40, 35 of them; the next, at
    // 20, would fall in the bottom margin.
    for (double y = kHeight - top; y > 36; y -= spacing)
        s += line(0, y, kWidth, y);
    s += colour(kMargin, "RG") + "0.8 w\n" + line(72, 0, 72, kHeight);
    return s;
}

// Every heavyEvery-th line, counted from the left and top edges and including the edge lines, is
// thicker. Zero makes them all thin, and testing it first avoids a division by zero.
std::string squared(double spacing, const Rgb &c, int heavyEvery)
{
    std::string s;
    int k = 0;
    for (double x = 0; x <= kWidth; x += spacing, ++k) {
        s += colour(c, "RG") + (heavyEvery && k % heavyEvery == 0 ? "0.9 w\n" : "0.4 w\n");
        s += line(x, 0, x, kHeight);
    }
    k = 0;
    for (double y = kHeight; y >= 0; y -= spacing, ++k) {
        s += colour(c, "RG") + (heavyEvery && k % heavyEvery == 0 ? "0.9 w\n" : "0.4 w\n");
        s += line(0, y, kWidth, y);
    }
    return s;
}

// A filled circle of radius r around (x, y), four Bezier quarters.
std::string disc(double x, double y, double r)
{
    // Distance of the control points from the quarter ends at which a cubic Bezier closely follows
    // a circle. The path starts at the rightmost point and runs anticlockwise.
    const double k = 0.5523 * r;
    return number(x + r) + ' ' + number(y) + " m " + number(x + r) + ' ' + number(y + k) + ' ' + number(x + k) + ' ' +
           number(y + r) + ' ' + number(x) + ' ' + number(y + r) + " c " + number(x - k) + ' ' + number(y + r) + ' ' +
           number(x - r) + ' ' + number(y + k) + ' ' + number(x - r) + ' ' + number(y) + " c " + number(x - r) + ' ' +
           number(y - k) + ' ' + number(x - k) + ' ' + number(y - r) + ' ' + number(x) + ' ' + number(y - r) + " c " +
           number(x + k) + ' ' + number(y - r) + ' ' + number(x + r) + ' ' + number(y - k) + ' ' + number(x + r) + ' ' +
           number(y) + " c f\n";
}

std::string dots(double spacing)
{
    std::string s = colour({0.55, 0.58, 0.62}, "rg");
    // Both loops leave the page edges free: a spacing of 18 gives 33 columns (x = 18 to 594) and
    // 43 rows (y = 774 to 18).
    for (double y = kHeight - spacing; y > 0; y -= spacing) {
        for (double x = spacing; x < kWidth; x += spacing)
            s += disc(x, y, 1.0);
    }
    return s;
}

std::string staves()
{
    std::string s = colour({0.35, 0.35, 0.38}, "RG") + "0.6 w\n";
    for (double top = kHeight - 72; top - 28 > 36; top -= 66) {
        for (int k = 0; k < 5; ++k)
            s += line(48, top - 7 * k, kWidth - 48, top - 7 * k);
    }
    return s;
}

// Rules with a cue column on the left and a summary area at the foot.
std::string cornell()
{
    std::string s = colour(kRule, "RG") + "0.6 w\n";
    // The last rule lies at 170, since 148 fails the test, so the summary area below 150 stays
    // empty.
    for (double y = kHeight - 72; y > 160; y -= 22)
        s += line(0, y, kWidth, y);
    s += colour({0.40, 0.45, 0.55}, "RG") + "1.2 w\n" + line(170, 150, 170, kHeight) + line(0, 150, kWidth, 150);
    return s;
}

// A plain colour cover, its spine side a shade darker.
std::string plainCover(const Rgb &c)
{
    // Later fills cover earlier ones, so the 14 point spine strip must follow the full page fill.
    return colour(c, "rg") + fill(0, 0, kWidth, kHeight) + colour({c.r * 0.8, c.g * 0.8, c.b * 0.8}, "rg") +
           fill(0, 0, 14, kHeight);
}

std::string bandCover(const Rgb &c, const Rgb &band)
{
    // Starts at x = 14 so that the spine strip stays visible.
    return plainCover(c) + colour(band, "rg") + fill(14, kHeight * 0.62, kWidth - 14, 56);
}

std::string frameCover(const Rgb &c, const Rgb &frame)
{
    // The frame spans x 56 to 576 and y 56 to 736.
    return plainCover(c) + colour(frame, "RG") + "2 w\n" + number(56) + ' ' + number(56) + ' ' +
           number(kWidth - 92) + ' ' + number(kHeight - 112) + " re S\n";
}

}  // namespace

int main(int argc, char **argv)
{
    // Exit status 2 means wrong usage, 1 a folder or file that failed, 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: cover_templates OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(root / "covers", error);
    std::filesystem::create_directories(root / "noteback", error);
    if (error) {
        std::fprintf(stderr, "cover_templates: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    const std::vector<std::pair<std::string, std::string>> files{
        {"covers/color1-Midnight.pdf", plainCover({0.13, 0.18, 0.33})},
        {"covers/color2-Forest.pdf", plainCover({0.16, 0.35, 0.25})},
        {"covers/color3-Berry.pdf", plainCover({0.50, 0.14, 0.24})},
        {"covers/color4-Ochre.pdf", plainCover({0.80, 0.58, 0.20})},
        {"covers/color5-Slate.pdf", plainCover({0.36, 0.40, 0.45})},
        {"covers/color6-Sky.pdf", plainCover({0.45, 0.65, 0.85})},
        {"covers/cover-Band.pdf", bandCover({0.20, 0.22, 0.26}, {0.93, 0.78, 0.35})},
        {"covers/cover-Frame.pdf", frameCover({0.93, 0.90, 0.84}, {0.45, 0.35, 0.25})},
        {"noteback/Engineering.pdf", squared(7.2, kEngineering, 5)},
        {"noteback/Lines-College.pdf", ruled(20, 72)},
        {"noteback/Lines-Wide.pdf", ruled(26, 72)},
        {"noteback/Cornell.pdf", cornell()},
        {"noteback/Dots.pdf", dots(18)},
        {"noteback/Music.pdf", staves()},
        {"noteback/Squared.pdf", squared(18, kGrid, 0)},
    };
    // Stops at the first failure; files already written stay in place.
    for (const auto &[name, content] : files) {
        if (!writePdf(root / name, content)) {
            std::fprintf(stderr, "cover_templates: cannot write %s\n", (root / name).string().c_str());
            return 1;
        }
    }
    return 0;
}
