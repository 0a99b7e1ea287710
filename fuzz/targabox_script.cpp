// Fuzzes the build script's reader in both forms: any bytes as "targabox.asc". A script read
// whole holds at most 500 entries, each with a name that stays in the folder and within its
// length; a refused one names a line inside the text.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/support/fuzz_files.h"
#include "platform/files.h"
#include "tools/lists/targabox_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  for (lists::TScriptForm form : {lists::TScriptForm::Current, lists::TScriptForm::Older}) {
    lists::TargaBoxScript script;
    lists::TScriptError error;
    if (!lists::ReadTargaBoxScript(text, form, 6, script, error)) {
      fuzzsupport::Require(error.line >= 1 && error.line <= lines && !error.text.empty(), "error line");
      continue;
    }
    fuzzsupport::Require(script.entries.size() <= lists::kMaxScriptEntries, "entry count");
    for (const lists::TargaBoxEntry& e : script.entries) {
      fuzzsupport::Require(plat::IsConfinedName(e.name), "name leaves the folder");
      fuzzsupport::Require(form == lists::TScriptForm::Current ? e.name.size() + 6 <= lists::kMaxScriptPath
                                                               : e.name.size() <= lists::kMaxOlderScriptName,
                           "name length");
    }
    int covered = 0;
    for (const lists::TScriptRun& run : lists::AnimationRuns(script)) {
      fuzzsupport::Require(run.first == covered && run.count >= 1, "runs in order");
      covered += run.count;
    }
    fuzzsupport::Require(covered == static_cast<int>(script.entries.size()), "runs cover the entries");
  }
  return 0;
}
