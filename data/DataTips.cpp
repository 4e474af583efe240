/*
 * Turns table outcomes into the application's tips: each key is looked up in the current language
 * by TextLookup and passed with a tip kind to theApp().ShowTip. databaseError prefixes the
 * engine's message with the "IDS_WARN_CATCH" text. searchFound and stored decide from a DataResult
 * which tips appear, and stored calls the screen's relist before its error tip.
 */
#include "DataTips.h"

#include "CTessalyApp.h"
#include "TextLookup.h"

void DataTips::show(const char* key, int kind) {
    theApp().ShowTip(TextLookup::text(key), kind);
}

void DataTips::error(const char* key) {
    show(key, CTessalyApp::TipError);
}

void DataTips::info(const char* key) {
    show(key, CTessalyApp::TipInfo);
}

void DataTips::success(const char* key) {
    show(key, CTessalyApp::TipSuccess);
}

void DataTips::databaseError(const QString& message) {
    theApp().ShowTip(TextLookup::text("IDS_WARN_CATCH") + message, CTessalyApp::TipError);
}

// The engine's message always comes first; the key's tip follows only for OpenFailed with a key,
// so StoreFailed shows the message alone.
void DataTips::failure(DataResult result, const QString& message, const char* openFailedKey) {
    databaseError(message);
    if (result == DataResult::OpenFailed && openFailedKey)
        error(openFailedKey);
}

// NotFound is an info tip, not an error, and Ok shows nothing.
bool DataTips::searchFound(DataResult result, const QString& message) {
    if (result == DataResult::NotFound)
        info("IDS_SEARCH_FAIL");
    else if (result != DataResult::Ok)
        failure(result, message, "IDS_OPEN_DATA_FAILED");
    return result == DataResult::Ok;
}

bool DataTips::stored(DataResult result, const QString& message,
                      const std::function<void()>& relist, const char* openFailedKey) {
    if (result == DataResult::OpenFailed) {
        failure(result, message, openFailedKey);
        return false;
    }
    if (result == DataResult::ChangedElsewhere) {
        // What the other station stored is shown, then why this change was not.
        relist();
        error("IDS_CHANGED_ELSEWHERE");
        return false;
    }
    // Any other non-Ok result reaches here, including NotFound and StoreFailed.
    if (result != DataResult::Ok) {
        relist();
        databaseError(message);
        return false;
    }
    return true;
}
