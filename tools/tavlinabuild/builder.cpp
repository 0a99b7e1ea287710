// The builder's dialogue, its checks of the whole job, and the appends of pictures and animations.
#include "tools/tavlinabuild/builder.h"

#include <map>

#include "core/little_endian.h"
#include "platform/files.h"
#include "tools/lists/list_formats.h"
#include "tools/lists/master_file.h"
#include "tools/lists/master_groups.h"
#include "tools/lists/targabox_script.h"
#include "tools/tavlinabuild/grab.h"
#include "tools/tavlinabuild/list_appender.h"

namespace tavlinabuild {
namespace {

// The frame table of one animation.
constexpr int kMaxAnimationFrames = 100;

// Takes an int so that the result of fgetc can be passed unchanged; EOF is not blank.
bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// One master file's groups, trailing groups without a name dropped; false with the text.
bool ReadMaster(const char* fileName, size_t groupSize, const char* emptyText,
                std::vector<std::vector<std::string>>& lists, FILE* err) {
  lists::TWordGroups read = lists::ReadWordGroups(fileName, groupSize, kMaxLists, kMasterWordTooLong);
  if (!read.opened) {
    std::fprintf(err, "Cannot open master file %s\n", fileName);
    return false;
  }
  if (!read.longWord.empty()) {
    std::fprintf(err, "Master file word too long: %s\n", read.longWord.c_str());
    return false;
  }
  // A nameless group between named ones stays, so the positions of the lists after it do not
  // shift.
  lists = std::move(read.groups);
  while (!lists.empty() && lists.back()[0].empty()) lists.pop_back();
  if (lists.empty()) {
    std::fputs(emptyText, err);
    return false;
  }
  return true;
}

// The path of a composite entry's alpha image: its last character becomes "b".
std::string AlphaPath(std::string path) {
  if (!path.empty()) path.back() = 'b';
  return path;
}

// One run of the builder. Run asks its questions, reads the script and checks the whole job before
// it opens the lists, and the steps pass their results on through the members: the chosen lists,
// the folder, the two flags and the script. The later steps rely on the earlier checks and do not
// repeat them.
class CBuild {
 public:
  explicit CBuild(const TConsole& console) : in_(console.in), out_(console.out), err_(console.err) {}

  int Run() {
    if (!ReadMasterFiles(tables_, err_) || !ChooseLists() || !CheckConfined()) return 1;
    const std::vector<std::string>& p = tables_.pictures[picture_];
    const std::vector<std::string>& a = tables_.animations[animation_];
    std::fprintf(out_, "Opening tavlina : %s\t%s\t%s\n\t\t\t%s\t%s\n", p[0].c_str(), p[1].c_str(), p[2].c_str(),
                 p[3].c_str(), p[4].c_str());
    std::fprintf(out_, "Opening animation list : %s\t%s\t%s\n", a[0].c_str(), a[1].c_str(), a[2].c_str());
    AskFolder();
    transparent_ = AskYes("Should the images be transparent ? (y/n) ");
    composite_ = AskYes("Are the images composite images ? (y/n) ");
    std::fprintf(out_, "Transparency = %d\tComposite = %d\n", transparent_, composite_);
    if (!ReadScript() || !CheckJob()) return 1;

    // The first word of each group is a name that is just shown; the remaining words are the files
    // handed over here.
    TListAppender appender({p[1], p[2], p[3], p[4], a[1], a[2]});
    if (!appender.Open(err_)) return 1;
    // Taken before the first append, so it is the index that the first new picture gets;
    // AppendAnimations numbers its frames from it.
    const int first = appender.PictureCount();
    std::fprintf(err_, "Found %d entries in %s\n", first, p[2].c_str());
    // Pictures go first because the animation frames refer to them by index. The chain stops at
    // the first failure, and a failing Close also leads to Abandon.
    if (!AppendPictures(appender) || !AppendAnimations(appender, first) || !appender.Close(err_)) {
      appender.Abandon(err_);
      return 1;
    }
    return 0;
  }

 private:
  // Dialogue steps 1 and 2: a list of each master file, counted from 1 on the terminal.
  bool ChooseLists() {
    return Choose(tables_.pictures, "Auto selecting list 1\n", "Select a list : \n", "  ", picture_) &&
           Choose(tables_.animations, "Auto selection animation list 1\n",
                  "Select an animation list to write to : \n", " ", animation_);
  }
  bool Choose(const std::vector<std::vector<std::string>>& lists, const char* single, const char* question,
              const char* gap, int& chosen) {
    chosen = 0;
    if (lists.size() == 1) {
      std::fputs(single, out_);
      return true;
    }
    std::fputs(question, out_);
    for (size_t k = 0; k < lists.size(); ++k) {
      std::fprintf(out_, "%d) %s%s(%s)\n", static_cast<int>(k + 1), lists[k][0].c_str(), gap, lists[k][1].c_str());
    }
    std::fflush(out_);
    int answer = 0;
    // End of input or text that is not a number ends the build, while a number out of range is
    // accepted and adjusted below.
    if (std::fscanf(in_, "%d", &answer) != 1) {
      std::fputs("No list chosen\n", err_);
      return false;
    }
    const int count = static_cast<int>(lists.size());
    // Pulls the answer to the nearest list and makes it count from 0. With three lists, 0 gives
    // index 0 and 9 gives index 2.
    chosen = (answer < 1 ? 1 : answer > count ? count : answer) - 1;
    return true;
  }

  // Every file the build opens stays inside the working folder.
  bool CheckConfined() {
    std::vector<const std::string*> names;
    // Starts at 1 because word 0 is the list's name, not a file. These are the same six names that
    // Run gives to the appender.
    for (size_t k = 1; k < 5; ++k) names.push_back(&tables_.pictures[picture_][k]);
    for (size_t k = 1; k < 3; ++k) names.push_back(&tables_.animations[animation_][k]);
    for (const std::string* name : names) {
      if (!plat::IsConfinedName(*name)) {
        std::fprintf(err_, "List file %s is outside the folder\n", name->c_str());
        return false;
      }
    }
    return true;
  }

  // Dialogue step 4: one word, ".\" when none can be read; a folder gets its "\".
  void AskFolder() {
    std::fputs("Enter the directory where the .tga's and script are : ", out_);
    std::fflush(out_);
    int c;
    while ((c = std::fgetc(in_)) != EOF && IsBlank(c)) {
    }
    folder_.clear();
    // The loop above leaves the first character of the word in c, so it is stored before the next
    // one is read. The blank that ends the word is consumed with it.
    for (; c != EOF && !IsBlank(c); c = std::fgetc(in_)) folder_ += static_cast<char>(c);
    if (folder_.empty()) folder_ = ".\\";
    // ReadScript joins this folder to file names without a separator of its own, so the backslash
    // has to be here.
    if (folder_.back() != '\\') folder_ += '\\';
  }

  // One non-blank character: "y" or "Y" is yes.
  bool AskYes(const char* question) {
    std::fputs(question, out_);
    std::fflush(out_);
    int c;
    while ((c = std::fgetc(in_)) != EOF && IsBlank(c)) {
    }
    // End of input leaves EOF in c and therefore counts as no.
    return c == 'y' || c == 'Y';
  }

  // Dialogue steps 6 and 7.
  bool ReadScript() {
    const std::string path = folder_ + lists::kScriptName;
    std::fprintf(out_, "Opening %s\n", path.c_str());
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(path, bytes)) {
      std::fputs("Script not found", err_);
      return false;
    }
    lists::TScriptError error;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool read = lists::ReadTargaBoxScript(text, lists::TScriptForm::Current, folder_.size(), script_, error);
    // The box is also reported for a script that fails after its box was read, which helps to
    // place the error.
    if (read || error.boxRead) {
      std::fprintf(out_, "Bounding box from %d, %d to %d, %d (width %lld)\n", script_.x1, script_.y1, script_.x2,
                   script_.y2, static_cast<long long>(script_.BoxWidth()));
    }
    if (!read) {
      std::fprintf(err_, "Script error at line %d: %s\n", error.line, error.text.c_str());
      return false;
    }
    // From here on the names are full paths, which CheckJob, AlphaPath and the grab cache use as
    // they are.
    for (lists::TargaBoxEntry& entry : script_.entries) entry.name = folder_ + entry.name;
    return true;
  }

  // Every grab readable and every rectangle inside it, every animation within its frame
  // table, before the first append.
  bool CheckJob() {
    // Remembers the size of each grab by path, so a file shared by several entries is checked
    // once.
    std::map<std::string, std::pair<int, int>> sizes;
    auto inside = [&](int i, const std::string& path) {
      auto found = sizes.find(path);
      if (found == sizes.end()) {
        int w = 0, h = 0;
        if (!CheckTarga24(path, err_, w, h)) return false;
        found = sizes.emplace(path, std::pair{w, h}).first;
      }
      const lists::TargaBoxEntry& e = script_.entries[static_cast<size_t>(i)];
      // The entry's place counts from the box's corner. The sum is made in 64 bits because both
      // numbers come from the script and could overflow an int.
      const int64_t x = int64_t{script_.x1} + e.x, y = int64_t{script_.y1} + e.y;
      const auto [w, h] = found->second;
      // Cut reads the grab without bounds checks and relies on this test. With x1 = 100, e.x = 20
      // and e.w = 30 the rectangle covers columns 120 to 149, so the grab must be at least 150
      // wide.
      if (e.w >= 1 && e.h >= 1 && e.w <= lists::kMaxPictureSide && e.h <= lists::kMaxPictureSide && x >= 0 &&
          y >= 0 && x + e.w <= w && y + e.h <= h) {
        return true;
      }
      std::fprintf(err_, "Rectangle of entry %d (%lld, %lld, %d x %d) lies outside %s (%d x %d)\n", i,
                   static_cast<long long>(x), static_cast<long long>(y), e.w, e.h, path.c_str(), w, h);
      return false;
    };
    for (int i = 0; i < static_cast<int>(script_.entries.size()); ++i) {
      const std::string& path = script_.entries[static_cast<size_t>(i)].name;
      // The alpha image is cut at the same rectangle as the colour image, so it has to pass the
      // same test.
      if (!inside(i, path) || (composite_ && !inside(i, AlphaPath(path)))) return false;
    }
    for (const lists::TScriptRun& run : lists::AnimationRuns(script_)) {
      // Must match what AppendAnimations builds: a pingpong run goes back without repeating its
      // last frame. A run of 50 gives 99 frames and fits; 51 gives 101 and is refused.
      const int frames = PingPong(run) ? 2 * run.count - 1 : run.count;
      if (frames > kMaxAnimationFrames) {
        std::fprintf(err_, "Animation from %d to %d has %d frames (at most %d)\n", run.first,
                     run.first + run.count - 1, frames, kMaxAnimationFrames);
        return false;
      }
    }
    return true;
  }

  // One marked entry is enough to make the whole run pingpong. CheckJob and AppendAnimations both
  // ask here, so the frames checked and the frames written agree.
  bool PingPong(const lists::TScriptRun& run) const {
    for (int k = 0; k < run.count; ++k) {
      if (script_.entries[static_cast<size_t>(run.first + k)].pingPong) return true;
    }
    return false;
  }

  // The entry's rectangle of the grab, W x H 565 pixels as little-endian words after 'data'.
  void Cut(const TGrab& grab, const lists::TargaBoxEntry& e, std::vector<uint16_t>* pixels,
           std::vector<uint8_t>& data) const {
    const int x = script_.x1 + e.x, y = script_.y1 + e.y;
    // Writes after what 'data' already holds, so a composite picture gets its colour block
    // followed by its alpha block. A 4 x 3 entry adds 24 bytes for each call, 48 in all when
    // composite.
    size_t at = data.size();
    data.resize(at + static_cast<size_t>(e.w) * e.h * 2);
    for (int r = 0; r < e.h; ++r) {
      const uint16_t* row = grab.Row(y + r) + x;
      for (int c = 0; c < e.w; ++c, at += 2) StoreLe16(data.data() + at, row[c]);
      // Collects the pixels for the icon; the alpha call passes null, so the icon is made from
      // colour alone.
      if (pixels) pixels->insert(pixels->end(), row, row + e.w);
    }
  }

  bool AppendPictures(TListAppender& appender) {
    TGrabCache grabs(err_);
    const int count = static_cast<int>(script_.entries.size());
    // Notes the uses of all entries before the first Get, under the same index that Done reports
    // once an entry is finished.
    for (int i = 0; i < count; ++i) {
      grabs.NoteUse(script_.entries[static_cast<size_t>(i)].name, i);
      if (composite_) grabs.NoteUse(AlphaPath(script_.entries[static_cast<size_t>(i)].name), i);
    }
    for (int i = 0; i < count; ++i) {
      const lists::TargaBoxEntry& e = script_.entries[static_cast<size_t>(i)];
      std::fprintf(err_, "Processing file %d = %s\n", i, e.name.c_str());
      const TGrab* colour = grabs.Get(e.name);
      if (!colour) return false;
      std::vector<uint16_t> pixels;
      std::vector<uint8_t> data;
      Cut(*colour, e, &pixels, data);
      if (composite_) {
        // The colour grab has already been cut, so its pointer is no longer needed when the cache
        // is asked for a second grab.
        const TGrab* alpha = grabs.Get(AlphaPath(e.name));
        if (!alpha) return false;
        Cut(*alpha, e, nullptr, data);
      }
      lists::TPictureIndex record;
      record.xSize = e.w;
      record.ySize = e.h;
      record.isComposite = composite_ ? lists::kKindComposite : lists::kKindNormal;
      record.isTransparent = transparent_ ? lists::kDrawBlack : lists::kDrawSolid;
      // Moves the reference point from box coordinates to the picture's own corner: rx = 50 with
      // e.x = 20 gives 30. It may be negative when the point lies left of or above the picture.
      lists::TCube cube{script_.cubeWidth, script_.cubeHeight, static_cast<int32_t>(int64_t{script_.rx} - e.x),
                        static_cast<int32_t>(int64_t{script_.ry} - e.y), script_.cubeDepth};
      std::vector<uint8_t> icon = lists::IconBytes(lists::SampleIcon(pixels.data(), e.w, e.h));
      if (!appender.AppendPicture(record, data, icon, cube, err_)) return false;
      grabs.Done(i);
    }
    return true;
  }

  bool AppendAnimations(TListAppender& appender, int first) {
    int picture = first;
    for (const lists::TScriptRun& run : lists::AnimationRuns(script_)) {
      std::fprintf(err_, "Building animation from %d to %d\n", run.first, run.first + run.count - 1);
      // Without a marked entry the middle frame is hot: frame 2 for a run of 4 or of 5. Otherwise
      // the first marked entry wins.
      int hot = run.count / 2;
      for (int k = 0; k < run.count; ++k) {
        if (script_.entries[static_cast<size_t>(run.first + k)].hotFrame) {
          hot = k;
          break;
        }
      }
      std::fprintf(out_, "Marking frame %d\n", hot);
      const bool pingPong = PingPong(run);
      if (pingPong) std::fputs("Animation has pingpong\n", out_);
      std::vector<lists::TFrame> frames;
      for (int k = 0; k < run.count; ++k) {
        const lists::TargaBoxEntry& e = script_.entries[static_cast<size_t>(run.first + k)];
        // The last two values are the space left between the picture and the box's right and
        // bottom edges. In a box 200 wide, x = 20 and w = 30 leave 150.
        frames.push_back({picture + k, e.x, e.y, e.w, e.h,
                          static_cast<int32_t>(script_.BoxWidth() - e.x - e.w),
                          static_cast<int32_t>(script_.BoxHeight() - e.y - e.h)});
      }
      if (pingPong) {
        // Starts at the last frame but one, so the turning frame is not doubled: 0 1 2 becomes 0 1
        // 2 1 0. A run of one entry adds nothing. The hot frame's index stays valid because the
        // forward half does not move.
        for (int k = run.count - 2; k >= 0; --k) frames.push_back(frames[static_cast<size_t>(k)]);
      }
      lists::TAnimationIndex record;
      // The chosen picture list's position in its master file, counted from 0, ties the animation
      // to the list whose pictures its frames index.
      record.list = picture_;
      record.frameCount = static_cast<int32_t>(frames.size());
      record.hotFrame = hot;
      if (!appender.AppendAnimation(record, frames, err_)) return false;
      // Moves on by the run's entries, not by its frames, since the way back of a pingpong reuses
      // pictures. With first = 40, a run of 5 makes the next one start at 45.
      picture += run.count;
    }
    return true;
  }

  FILE* in_;
  FILE* out_;
  FILE* err_;
  TMasterTables tables_;
  int picture_ = 0;
  int animation_ = 0;
  std::string folder_;
  int transparent_ = 0;
  int composite_ = 0;
  lists::TargaBoxScript script_;
};

}  // namespace

bool ReadMasterFiles(TMasterTables& tables, FILE* err) {
  // The group sizes 5 and 3 are what the code above relies on when it indexes the words of a list.
  // If the picture master fails, the animation master is not read.
  return ReadMaster(lists::kPictureMasterName, 5, "Master file is empty (need at least 1 list)\n", tables.pictures,
                    err) &&
         ReadMaster(lists::kAnimationMasterName, 3, "tavlina.ani is empty (need at least 1 animlist)\n",
                    tables.animations, err);
}

int BuildFromScript(const TConsole& console) {
  CBuild build(console);
  int code = build.Run();
  std::fflush(console.out);
  std::fflush(console.err);
  return code;
}

}  // namespace tavlinabuild
