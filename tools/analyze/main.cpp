// velatrix-analyze: scores pictures with the program's skin analyses, for
// integrators and for checking scores without a camera.
//
//   velatrix-analyze ITEM INPUT [--live] [--result OUT.png]
//   velatrix-analyze run S1 S2 S3 S4 S5 S6
//   velatrix-analyze steady F1 F2 F3 F4 F5 F6
//
// Exit status 0 on success, 2 on a bad argument or an unusable picture, with
// one line on stderr.

#include "AnalysisRun.h"
#include "BurstReducer.h"
#include "ImageConventions.h"
#include "SkinItem.h"
#include "SteadyScoring.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Status for every reported failure; main returns it after printing the message of any caught
// exception.
constexpr int kExitBadInput = 2;

// main prints this to stdout when --help or -h appears anywhere in the arguments, before any other
// check.
const char* const kUsage =
    "Usage: velatrix-analyze ITEM INPUT [--live] [--result OUT.png]\n"
    "       velatrix-analyze run S1 S2 S3 S4 S5 S6\n"
    "       velatrix-analyze steady F1 F2 F3 F4 F5 F6\n"
    "       velatrix-analyze --help\n"
    "\n"
    "Scores pictures with the skin analyses of Velatrix.\n"
    "\n"
    "ITEM INPUT      analyse one picture as skin item ITEM and print its score:\n"
    "                  0 skin colour (the lightness analysis's own value)\n"
    "                  1 water/oil   2 texture      3 spots    4 gloss\n"
    "                  5 red streaks 6 sensitivity  7 pores\n"
    "  --live        live mode: only the result picture is made; prints 0\n"
    "  --result OUT  write the marked result picture to OUT, losslessly\n"
    "                (.png, .bmp, .tif, .tiff or .ppm)\n"
    "run S1 ... S6   analyse the six capture-slot pictures (1 forehead, 2 eyes,\n"
    "                3 left face, 4 nose wing, 5 right face, 6 nose) as an\n"
    "                analysis run does and print the eight scores of items 0-7\n"
    "                on one line; item 0 is the mean of items 1-7\n"
    "steady F1 ... F6\n"
    "                six folders of frames, one recorded burst per capture\n"
    "                position in the same order (.png, .jpg or .jpeg, taken in\n"
    "                name order, at most the first 64): reduce each as steady\n"
    "                capture does and print the eight scores on one line and\n"
    "                their eight +- on the next (item 0's from its parts). A\n"
    "                burst needs at least 16 frames of one position\n"
    "\n"
    "Pictures are read as 3-channel colour and analysed at their own size.\n"
    "Exit status: 0 success, 2 bad argument, unusable picture or burst.\n";

// A failure that ends the program with status 2 and this one-line message.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps a message on one line whatever a file name holds.
std::string oneLine(std::string text) {
    // iscntrl gets an unsigned char, so bytes above 127 in a UTF-8 name stay as they are, while
    // tabs, line breaks and other control bytes become '?'. For example, "a\nb.png" becomes
    // "a?b.png".
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c) != 0; }, '?');
    return text;
}

// The image codecs write their own warnings straight to stderr; while one of
// them runs, stderr goes to /dev/null so that ours stays the only line.
class MutedStderr {
public:
    // stderr is flushed first so earlier buffered output still reaches the real stream. Its
    // descriptor is then saved with dup and replaced by /dev/null.
    MutedStderr() {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            // If /dev/null cannot be opened, stderr is left as it was.
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    // Flushing before the restore sends whatever the codec buffered to /dev/null rather than to
    // the restored stream.
    ~MutedStderr() {
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }
    // Copying is deleted so the saved descriptor is restored and closed only once.
    MutedStderr(const MutedStderr&) = delete;
    MutedStderr& operator=(const MutedStderr&) = delete;

private:
    // Stays -1 when dup fails, and then the destructor restores nothing.
    int m_saved = -1;
};

// Checks the file step by step so that each failure gets its own message: missing, not a regular
// file, empty, unopenable, undecodable, or too small for isAnalysable. Any of these throws
// BadInput; otherwise the picture comes back as 3-channel colour.
cv::Mat loadPicture(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        throw BadInput("no such picture: " + path);
    }
    if (!fs::is_regular_file(status)) {
        throw BadInput("not a picture file: " + path);
    }
    // A file_size error is treated as an empty file.
    if (fs::file_size(path, ec) == 0 || ec) {
        throw BadInput("empty picture file: " + path);
    }
    if (!std::ifstream(path, std::ios::binary)) {
        throw BadInput("cannot open picture: " + path);
    }
    cv::Mat picture;
    {
        MutedStderr muted;
        // A codec exception becomes an empty picture, so it ends in the same "not a readable
        // picture" message.
        try {
            picture = cv::imread(path, cv::IMREAD_COLOR);
        } catch (const cv::Exception&) {
            picture.release();
        }
    }
    if (picture.empty()) {
        throw BadInput("not a readable picture: " + path);
    }
    if (!isAnalysable(picture)) {
        throw BadInput("picture smaller than " + std::to_string(kMinAnalysisSide) + " x " +
                       std::to_string(kMinAnalysisSide) + " pixels: " + path);
    }
    return picture;
}

// The extension is compared in lower case, so "OUT.PNG" passes and "out.jpg" is refused.
bool isLosslessName(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".bmp" || ext == ".tif" || ext == ".tiff" || ext == ".ppm";
}

void writeResult(const std::string& path, const cv::Mat& result) {
    bool written = false;
    {
        MutedStderr muted;
        try {
            // A false return and a codec exception both end as one BadInput.
            written = cv::imwrite(path, result);
        } catch (const cv::Exception&) {
            written = false;
        }
    }
    if (!written) {
        throw BadInput("cannot write result picture: " + path);
    }
}

int analyseOne(const std::vector<std::string>& args) {
    const std::string& itemArg = args[0];
    // The item must be one character from '0' to '7', so "07" or "8" is refused. The digit then
    // indexes kSkinItems directly.
    if (itemArg.size() != 1 || itemArg[0] < '0' || itemArg[0] > '7') {
        throw BadInput("ITEM must be a number from 0 to 7, not \"" + itemArg + "\"");
    }
    const SkinItem& item = kSkinItems[static_cast<std::size_t>(itemArg[0] - '0')];

    std::optional<std::string> input;
    std::optional<std::string> resultPath;
    bool live = false;
    // Options and the input may come in any order after the item. A lone "-" is taken as the input
    // name, not as an option. A second --result, or one with no name after it, is refused; for
    // example, "3 face.png --result" fails because i + 1 reaches the end.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--live") {
            live = true;
        } else if (arg == "--result") {
            if (resultPath || i + 1 >= args.size()) {
                throw BadInput("--result needs exactly one file name");
            }
            resultPath = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw BadInput("unknown option " + arg);
        } else if (!input) {
            input = arg;
        } else {
            throw BadInput("unexpected argument " + arg);
        }
    }
    if (!input) {
        throw BadInput("missing INPUT picture");
    }
    // The output name is checked before any picture is read, so a wrong extension fails at once.
    if (resultPath && !isLosslessName(*resultPath)) {
        throw BadInput("result picture must be .png, .bmp, .tif, .tiff or .ppm: " + *resultPath);
    }

    const cv::Mat picture = loadPicture(*input);
    cv::Mat result;
    // The analysis fills result and returns the score; kAnalysisRefused marks a picture it
    // declines, which is reported as bad input.
    const int score = item.analysis(picture, result, live);
    if (score == kAnalysisRefused) {
        throw BadInput("picture cannot be analysed: " + *input);
    }
    if (resultPath) {
        writeResult(*resultPath, result);
    }
    // Only the score goes to stdout, so a script can read it directly.
    std::cout << score << '\n';
    return 0;
}

int analyseRun(const std::vector<std::string>& args) {
    // args[0] is "run", so 1 + kCaptureSlotCount entries are needed: seven for six slots.
    if (args.size() != 1 + kCaptureSlotCount) {
        throw BadInput("run needs exactly six pictures, S1 to S6");
    }
    std::array<cv::Mat, kCaptureSlotCount> captures;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        const std::string& path = args[static_cast<std::size_t>(slot + 1)];
        // Paths are checked and loaded in slot order, so the first bad one stops the run.
        if (path.size() > 1 && path[0] == '-') {
            throw BadInput("unknown option " + path);
        }
        captures[static_cast<std::size_t>(slot)] = loadPicture(path);
    }
    ItemResults items = makeItemResults();
    fillDetectionImages(items, captures);
    // An empty GradedTextTable is passed because only the scores are printed; false means some
    // picture could not be analysed.
    if (!scoreItems(items, GradedTextTable{})) {
        throw BadInput("a picture cannot be analysed");
    }
    for (int i = 0; i < kSkinItemCount; ++i) {
        std::cout << (i ? " " : "") << items[static_cast<std::size_t>(i)].score;
    }
    std::cout << '\n';
    return 0;
}

// Case-insensitive like isLosslessName, but accepting the frame formats instead.
bool isFrameName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// The frame files of a burst folder in name order; other files are ignored.
std::vector<std::string> burstFrames(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        throw BadInput("no such burst folder: " + folder);
    }
    std::vector<std::string> names;
    // The iterator reports errors through ec instead of throwing, and the loop stops at the first
    // error so it can be reported below.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isFrameName(it->path())) {
            names.push_back(it->path().string());
        }
    }
    if (ec) {
        throw BadInput("cannot read burst folder: " + folder);
    }
    // All paths share the folder prefix, so sorting them sorts by file name.
    std::sort(names.begin(), names.end());
    return names;
}

BurstResult reduceFolder(const std::string& folder, int slot) {
    // slot is 1-based here. Frames go to the reducer in name order until it leaves the Collecting
    // state, and the result is read only after that or after the last frame.
    BurstReducer reducer(BurstReducer::itemsOfSlot(slot));
    for (const std::string& name : burstFrames(folder)) {
        if (reducer.addFrame(loadPicture(name)) != BurstReducer::Status::Collecting) {
            break;
        }
    }
    BurstResult burst = reducer.result();
    // A Reduced burst is returned. Every other outcome becomes a message naming the folder, where
    // frameCount + 1 is the 1-based number of the frame that stopped it.
    switch (burst.outcome) {
    case BurstResult::Outcome::Reduced:
        return burst;
    case BurstResult::Outcome::TooFewFrames:
        throw BadInput("too few frames in " + folder + ": " + std::to_string(burst.frameCount) +
                       ", at least " + std::to_string(BurstReducer::kMinFrames) + " needed");
    case BurstResult::Outcome::Moved:
        throw BadInput("the camera moved during the burst in " + folder + " (frame " +
                       std::to_string(burst.frameCount + 1) + ")");
    // An Unusable outcome falls through to the message about a frame whose size differs from the
    // first.
    case BurstResult::Outcome::Unusable:
        break;
    }
    throw BadInput("frame " + std::to_string(burst.frameCount + 1) + " in " + folder +
                   " differs in size from the first");
}

int analyseSteady(const std::vector<std::string>& args) {
    if (args.size() != 1 + kCaptureSlotCount) {
        throw BadInput("steady needs exactly six folders, F1 to F6");
    }
    SlotBursts bursts;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        const std::string& folder = args[static_cast<std::size_t>(slot + 1)];
        if (folder.size() > 1 && folder[0] == '-') {
            throw BadInput("unknown option " + folder);
        }
        // Slots are counted from 1 for the reducer, while bursts is indexed from 0.
        bursts[static_cast<std::size_t>(slot)] = reduceFolder(folder, slot + 1);
    }
    ItemResults items = makeItemResults();
    // The bursts' reduced pictures become the detection pictures, and the bursts themselves go on
    // to scoreSteadyItems, which also fills the spreads.
    fillDetectionImages(items, burstPictures(bursts));
    ItemSpreads spreads{};
    if (!scoreSteadyItems(items, bursts, GradedTextTable{}, spreads)) {
        throw BadInput("a burst cannot be analysed");
    }
    for (int i = 0; i < kSkinItemCount; ++i) {
        std::cout << (i ? " " : "") << items[static_cast<std::size_t>(i)].score;
    }
    std::cout << '\n';
    // The second line gives the spreads in the same item order as the scores.
    for (int i = 0; i < kSkinItemCount; ++i) {
        std::cout << (i ? " " : "") << spreads[static_cast<std::size_t>(i)];
    }
    std::cout << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // OpenCV's own logging is silenced so that stderr carries only this tool's one line.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // --help anywhere wins, even over arguments that would fail.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != args.end()) {
        std::cout << kUsage;
        return 0;
    }
    try {
        if (args.empty()) {
            throw BadInput("missing arguments (see --help)");
        }
        // The first argument picks the mode. Anything other than run or steady is taken as an item
        // number, so an unknown word fails there as a bad ITEM.
        if (args[0] == "run") {
            return analyseRun(args);
        }
        if (args[0] == "steady") {
            return analyseSteady(args);
        }
        return analyseOne(args);
    } catch (const BadInput& e) {
        std::cerr << "velatrix-analyze: " << oneLine(e.what()) << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "velatrix-analyze: " << oneLine(e.what()) << std::endl;
    }
    return kExitBadInput;
}
