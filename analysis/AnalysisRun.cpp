/*
 * Scores the eight skin items of a visit and runs that scoring on a worker thread. The free
 * functions prepare the results (own pictures per item, deep copies) and score them in place.
 * AnalysisRun::start checks the pictures, clones everything the worker gets, advances the token
 * and launches work(). work() scores through the steady path or scoreItems, waits m_wait unless
 * cancelled, clears m_running and then calls the completion. m_cancelled, guarded by m_mutex, and
 * m_wake link cancel() to that wait; the destructor cancels before joining.
 */
#include "AnalysisRun.h"

#include "SteadyScoring.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Both texts are looked up with the same item and score, so the stored texts always match the
// stored score.
void storeScore(ItemResult& result, int score, const GradedTextTable& texts) {
    result.score = score;
    result.resultText = texts.resultText(result.item, score);
    result.suggestionText = texts.suggestionText(result.item, score);
}

// The worker asks for the highest priority the system grants an ordinary
// thread; without the right to raise it, it keeps the default.
void raiseWorkerPriority() {
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -20);
}

} // namespace

ItemResults makeItemResults() {
    return {ItemResult(0), ItemResult(1), ItemResult(2), ItemResult(3),
            ItemResult(4), ItemResult(5), ItemResult(6), ItemResult(7)};
}

void fillDetectionImages(ItemResults& items,
                         const std::array<cv::Mat, kCaptureSlotCount>& captures) {
    for (const SkinItem& item : kSkinItems) {
        // captureSlot counts from 1, so slot 3 reads captures[2]; copyTo gives items that share a
        // slot separate pixel buffers.
        captures[static_cast<std::size_t>(item.captureSlot - 1)].copyTo(
            items[static_cast<std::size_t>(item.index)].detectionImage);
    }
}

ItemResults deepCopy(const ItemResults& items) {
    // Copying the array copies cv::Mat headers that still share pixels, hence the clones below.
    ItemResults copy = items;
    for (ItemResult& r : copy) {
        r.detectionImage = r.detectionImage.clone();
        r.analysisImage = r.analysisImage.clone();
    }
    return copy;
}

int skinColourScore(const ItemResults& items) {
    int sum = 0;
    // Index 0, the skin-colour item, is skipped; with the seven scores summing to 489 the result
    // is 489 / 7 = 69.
    for (int item = 1; item < kSkinItemCount; ++item) {
        sum += items[static_cast<std::size_t>(item)].score;
    }
    return sum / 7;
}

bool allAnalysable(const ItemResults& items) {
    return std::all_of(items.begin(), items.end(),
                       [](const ItemResult& r) { return isAnalysable(r.detectionImage); });
}

bool scoreItems(ItemResults& items, const GradedTextTable& texts) {
    // Checked before anything is written, so a refused visit keeps its old scores and texts.
    if (!allAnalysable(items)) {
        return false;
    }

    ItemResult& skinColour = items[kSkinColour];
    (void)lightnessImage(skinColour.detectionImage, skinColour.analysisImage, false);

    // The skin-colour score is stored after this loop because it averages the scores the loop
    // stores.
    for (int index : kScoringOrder) {
        ItemResult& result = items[static_cast<std::size_t>(index)];
        const SkinItem& item = kSkinItems[static_cast<std::size_t>(index)];
        storeScore(result, item.analysis(result.detectionImage, result.analysisImage, false),
                   texts);
    }
    storeScore(skinColour, skinColourScore(items), texts);
    return true;
}

AnalysisRun::AnalysisRun(Completion completed, std::chrono::milliseconds wait)
    : m_completed(std::move(completed)), m_wait(wait) {}

AnalysisRun::~AnalysisRun() {
    // Cancelling first cuts the worker's wait short, so the join below does not sit out the whole
    // m_wait.
    cancel();
    waitForFinished();
}

AnalysisRun::Start AnalysisRun::start(const ItemResults& items, GradedTextTable texts,
                                      std::optional<SlotBursts> bursts) {
    if (m_running.load()) {
        return Start::StillRunning;
    }
    // A finished worker still leaves m_thread joinable; assigning a new std::thread to a joinable
    // one terminates the program.
    waitForFinished();
    if (!allAnalysable(items)) {
        return Start::CaptureUnusable;
    }
    {
        std::lock_guard lock(m_mutex);
        // Clears a cancel left over from an earlier run, which would otherwise suppress this run's
        // completion.
        m_cancelled = false;
    }
    // The worker's bursts share no pixels with the owner's.
    if (bursts) {
        for (BurstResult& b : *bursts) {
            b.picture = b.picture.clone();
        }
    }
    // Set before the thread exists, so a second start() returned before the worker begins is still
    // refused.
    m_running.store(true);
    // Pre-increment: the first run gets token 1, matching token() after start returns.
    m_thread = std::thread(&AnalysisRun::work, this, ++m_token, deepCopy(items), std::move(texts),
                           std::move(bursts));
    return Start::Started;
}

void AnalysisRun::cancel() {
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    // The predicate wait in waitOrCancelled reads the flag under the lock, so a notify sent before
    // the wait begins is not lost.
    m_wake.notify_all();
}

void AnalysisRun::waitForFinished() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool AnalysisRun::waitOrCancelled() {
    std::unique_lock lock(m_mutex);
    // True when cancelled, false when m_wait passes without a cancel; with a wait of 0 it only
    // tests the flag.
    return m_wake.wait_for(lock, m_wait, [this] { return m_cancelled; });
}

void AnalysisRun::work(std::uint64_t token, ItemResults items, GradedTextTable texts,
                       std::optional<SlotBursts> bursts) {
    raiseWorkerPriority();
    // A +- belongs to the capture just scored: a single frame has none, even
    // when the results scored before came from a steady visit.
    for (ItemResult& r : items) {
        r.spread = kNoSpread;
    }
    ItemSpreads spreads;
    spreads.fill(kNoSpread);
    // If scoreSteadyItems declines, the single-frame scoring runs and every spread stays
    // kNoSpread.
    if (bursts && scoreSteadyItems(items, *bursts, texts, spreads)) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i].spread = spreads[i];
        }
    } else {
        scoreItems(items, texts);
    }
    const bool deliver = !waitOrCancelled();
    // Not running any more before the hand-over: the owner may start the next
    // run as soon as it has the results, and this one's token is then stale.
    m_running.store(false);
    // An empty Completion is skipped, so a run built without one only scores.
    if (deliver && m_completed) {
        m_completed(token, std::move(items));
    }
}
