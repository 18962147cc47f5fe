/*
 * Draws the backup screen as three stacked cards and runs its two server tasks. Each frame, Layout
 * first reads the button clicks, which flip the option flags or start a backup or restore. It then
 * draws the create, restore and history cards inside a scroll area. startBackup and startRestore
 * hand the server call to a background task and write its result back into the screen's fields in
 * a second callback, which also updates the busy flags, messages and history. A restore reads its
 * archive from a local path with readArchive; with no path given, it suggests files found by
 * scanBackups.
 */
#include "ui/page/admin/backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ui/debug/store.h"
#include "ui/page/common/widgets.h"
#include "ui/util/format.h"
#include "ui/util/size.h"
#include "ui/util/text.h"

namespace zelmora::ui::page {

using namespace toolkit;

namespace {

// Shared by all three cards; titledCard draws every card with it.
const CardStyle card{theme::ColorSurface, theme::ColorBorder, 8, {18, 24, 18, 24}, true};
// Clickable rows: the card's own colour, a shade lighter under the pointer.
const CardStyle toggleRow{theme::ColorSurface, Transparent, 4, {2, 4, 2, 4}};

// Returns false when end is longer than s, so compare is never given an out-of-range position.
bool endsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Some file systems leave d_type as DT_UNKNOWN, and only then is the entry stat-ed. It uses lstat,
// so a symbolic link to a file is not counted as a regular file.
bool isRegular(const std::string& folder, const dirent* e) {
  if (e->d_type == DT_REG) return true;
  if (e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::lstat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TextStyle wrapped(TextStyle s) {
  s.Wrap = true;
  return s;
}

// Fills a 14 dp square at the cursor, green when on and subtle otherwise, and reserves its space
// so the label follows it.
Rect checkbox(bool on) {
  const float d = Dp(14);
  const ImVec2 at = Cursor();
  FillRoundRect(Rect{at, ImVec2(at.x + d, at.y + d)}, Dp(3),
                on ? theme::ColorSuccess : theme::ColorTextSubtle);
  return Space(ImVec2(d, d));
}

// A clickable row of a check box, a gap and its label.
Rect toggle(Clickable& c, bool on, float gapDp, std::string_view label, const TextStyle& s,
            const char* id) {
  return Card(toggleRow, &c, [&] {
    Flex row(id, Axis::Horizontal, Align::Center);
    row.Rigid([&] { checkbox(on); });
    row.Space(gapDp);
    row.Rigid([&] { Label(label, s); });
    row.End();
  });
}

// Corner radius 6 and insets of 10 vertical and 20 horizontal, shared by the Create and Restore
// buttons so both look alike.
ButtonStyle actionButton(const Theme& th, Color bg) {
  return ButtonLook(bg, th.ContrastFg, th.Body(), 6, Insets::VH(10, 20));
}

template <class F>
Rect titledCard(const Theme& th, std::string_view title, F&& body) {
  return Card(card, nullptr, [&] {
    Label(title, th.Text(th.Title(), theme::ColorText, theme::Medium));
    Gap(12);
    body();
  });
}

}  // namespace

// ---- words and files -----------------------------------------------------------------

std::string fmtSize(int64_t n) {
  return util::ByteSize(n, util::SizeUnit::MB);
}

// Only messages the screen composes from failures start with "error", so a "Hint:" message or the
// server's success text is drawn green. A bare "error" of exactly five bytes does not count.
bool isErrorMessage(const std::string& msg) {
  return msg.size() > 5 && util::HasPrefix(msg, "error");
}

// Names are sorted within each folder, but folders keep the given order. With /tmp holding b.bak,
// a.tar.gz and notes.txt, the /tmp part is /tmp/a.tar.gz then /tmp/b.bak.
std::vector<std::string> scanBackups(const std::vector<std::string>& folders) {
  std::vector<std::string> out;
  for (const auto& folder : folders) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) continue;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if ((endsWith(name, ".bak") || endsWith(name, ".tar.gz")) && isRegular(folder, e))
        names.push_back(name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out.push_back(folder + "/" + n);
  }
  return out;
}

std::vector<std::string> scanBackups() {
  // The fixed folders the restore hint searches; a folder that cannot be opened adds nothing.
  return scanBackups({"/var/zelmora/backups", "/tmp"});
}

util::Result<std::string> readArchive(const std::string& path) {
  using R = util::Result<std::string>;
  // Non-blocking, so that opening a FIFO returns at once; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return R::Failure(util::Format("open %s: %s", path, std::strerror(errno)));
  // fstat runs on the opened descriptor rather than the path, so the file that is checked is the
  // very file that is read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return R::Failure("not a regular file");
  }
  std::string data;
  // The size only sets the capacity; reading runs to end of file, so a file that changes size
  // meanwhile is still read whole.
  data.reserve(static_cast<size_t>(std::max<off_t>(0, st.st_size)));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A read cut short by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is copied before close, which may overwrite it.
      const std::string e = std::strerror(errno);
      ::close(fd);
      return R::Failure(util::Format("read %s: %s", path, e));
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return R::Success(std::move(data));
}

// ---- frame --------------------------------------------------------------------------

Rect Backup::Layout(Context&, const Theme& th) {
  // Clicks are read before anything is drawn; a backup or restore click while that task is running
  // is dropped.
  if (backupBtn.Clicked() && !backupBusy) startBackup();
  if (imgToggleBtn.Clicked()) includeImages = !includeImages;
  if (restoreDBBtn.Clicked()) restoreDB = !restoreDB;
  if (restoreRepos.Clicked()) restoreRepoF = !restoreRepoF;
  if (restoreKeys.Clicked()) restoreKeyF = !restoreKeyF;
  if (restoreBtn.Clicked() && !restoreBusy) startRestore();
  restorePathEd.SingleLine = true;
  restorePathEd.Submit = true;
  // Enter in the path field is drained and does nothing, so only the Restore button starts a
  // restore.
  while (restorePathEd.Submitted()) {
  }

  // The history grows with every backup: past the window's height the page
  // scrolls rather than losing its last cards.
  Rect out;
  Scroll("##backup", ImVec2(0, 0), [&] {
    out = Inset(ContentInset, [&] {
      layoutCreate(th);
      Gap(16);
      layoutRestore(th);
      Gap(16);
      layoutHistory(th);
    });
  });
  return out;
}

Rect Backup::layoutCreate(const Theme& th) {
  const TextStyle body = wrapped(th.Text(th.Body(), theme::ColorTextMuted));
  return titledCard(th, "Create Backup", [&] {
    Label("Full server backup for migration. Archive includes:", body);
    Gap(14);
    struct Item {
      Color col;
      const char* text;
    };
    static const Item items[] = {
        {theme::ColorCyan,
         "SurrealDB \xE2\x80\x94 full database export (users, projects, tasks, pipelines)"},
        {theme::ColorSuccess, "Git Repos \xE2\x80\x94 all bare repositories with history"},
        {theme::ColorWarning, "Keys \xE2\x80\x94 TLS certificates, SSH host keys"},
    };
    // n gives each item row its own id, so the three Flex rows never share one.
    int n = 0;
    for (const Item& it : items) {
      const std::string id = "##item" + std::to_string(n++);
      Flex row(id.c_str(), Axis::Horizontal, Align::Center);
      row.Rigid([&] {
        const float d = Dp(8);
        const ImVec2 at = Cursor();
        FillCircle(ImVec2(at.x + d / 2, at.y + d / 2), d / 2, it.col);
        Space(ImVec2(d, d));
      });
      row.Space(10);
      row.Flexed(1, [&] { Label(it.text, body); });
      row.End();
      Gap(8);
    }
    Gap(12);
    toggle(imgToggleBtn, includeImages, 8, "Include container images from S3 (can be large)",
           th.Text(th.Body(), theme::ColorTextMuted), "##images");
    Gap(12);
    Button(backupBtn, backupBusy ? "Creating backup..." : "Create & Download Backup",
           actionButton(th, theme::ColorAccent));
    // The room of the two result lines stays while there is no result, so
    // that the restore card below does not move when one comes.
    Reserve(Dp(8 + 2) + 2 * PixelSize(th.Text(th.Caption())), [&] {
      // The reserved height is the 8 and 2 dp gaps plus two caption lines. An error replaces the
      // success lines; the two are never shown together.
      if (!backupErr.empty()) {
        Gap(8);
        LayoutErrorText(th, backupErr, th.Caption());
      } else if (backupDone) {
        Gap(8);
        Label(util::Format("Backup complete (%s)", fmtSize(backupSize)),
              th.Text(th.Caption(), theme::ColorSuccess));
        Gap(2);
        Label("Saved: " + backupFile, wrapped(th.Text(th.Caption(), theme::ColorTextMuted)));
      }
    });
  });
}

Rect Backup::layoutRestore(const Theme& th) {
  return titledCard(th, "Restore from Backup", [&] {
    Label("Upload a .tar.gz backup archive to restore data on this server.",
          wrapped(th.Text(th.Body(), theme::ColorTextMuted)));
    Gap(12);
    const CardStyle field{theme::ColorBg, theme::ColorBorder, 6, {8, 10, 8, 10}, true};
    Card(field, nullptr,
         [&] { restorePathEd.Layout(th.Editor(), "Path to backup file (.tar.gz)"); });
    Gap(10);
    const TextStyle small = th.Text(th.Caption(), theme::ColorTextMuted);
    Flex row("##components", Axis::Horizontal, Align::Center);
    row.Rigid([&] { toggle(restoreDBBtn, restoreDB, 4, "Database", small, "##db"); });
    row.Space(16);
    row.Rigid([&] { toggle(restoreRepos, restoreRepoF, 4, "Repos", small, "##repos"); });
    row.Space(16);
    row.Rigid([&] { toggle(restoreKeys, restoreKeyF, 4, "Keys", small, "##keys"); });
    row.End();
    Gap(10);
    Button(restoreBtn, restoreBusy ? "Restoring..." : "Restore",
           actionButton(th, theme::ColorWarning));
    if (!restoreMsg.empty()) {
      Gap(8);
      // Failure text takes the error style. Any other message, success or hint, is green and
      // wrapped to at most four lines.
      if (isErrorMessage(restoreMsg)) {
        LayoutErrorText(th, restoreMsg, th.Caption());
      } else {
        TextStyle s = wrapped(th.Text(th.Caption(), theme::ColorSuccess));
        s.MaxLines = 4;
        Label(restoreMsg, s);
      }
    }
  });
}

Rect Backup::layoutHistory(const Theme& th) {
  return titledCard(th, "Backup History", [&] {
    // The history exists only in this screen's memory and is filled by backups that finish here,
    // hence the wording.
    if (history.empty()) {
      Label("No backups created in this session", th.Text(th.Caption(), theme::ColorTextSubtle));
      return;
    }
    for (const backupEntry& e : history) {
      Label(util::Format("%s \xE2\x80\x94 %s", e.time, e.size),
            th.Text(th.Caption(), theme::ColorTextMuted));
      if (!e.file.empty()) Label(e.file, wrapped(th.Text(th.Caption(), theme::ColorTextSubtle)));
      Gap(4);
    }
  });
}

// ---- actions --------------------------------------------------------------------------

void Backup::startBackup() {
  // Without a client, the error shows at once and no task starts.
  if (!Client) {
    backupErr = "No server connection";
    return;
  }
  // Busy is set before the task starts, so a click in the next frame is ignored; the previous
  // result is cleared first.
  backupBusy = true;
  backupDone = false;
  backupErr.clear();
  debug::Logf("backup", "start", "includeImages=%v", includeImages);
  GoFor(
      session.Take(),
      [c = Client, images = includeImages] {
        auto r = c->CreateBackup(images);
        if (r.Ok())
          debug::Logf("backup", "done", "size=%d file=%s", r.Value.Size, r.Value.Path);
        else
          debug::Logf("backup", "error", "%v", r.Err);
        return r;
      },
      [this](auto r) {
        if (r.Ok()) {
          backupSize = r.Value.Size;
          backupFile = r.Value.Path;
          backupDone = true;
          history.push_back({"just now", fmtSize(r.Value.Size), r.Value.Path});
        } else {
          backupErr = r.Err;
        }
        backupBusy = false;
      });
}

void Backup::startRestore() {
  // Checks run in order: path, then components, then connection. The first one that fails sets the
  // message and nothing starts.
  const std::string path = util::Trim(restorePathEd.Text);
  if (path.empty()) {
    // An empty path shows at most three found files as a hint; with five found, the first three in
    // scan order are listed.
    const std::vector<std::string> found = scanBackups();
    if (found.empty()) {
      restoreMsg = "error: enter backup file path (e.g. /var/zelmora/backups/pre-deploy.bak)";
    } else {
      const std::vector<std::string> first(found.begin(),
                                           found.begin() + std::min<size_t>(3, found.size()));
      restoreMsg = "Hint: found backups: " + util::Join(first, ", ");
    }
    return;
  }
  if (!restoreDB && !restoreRepoF && !restoreKeyF) {
    restoreMsg = "error: select at least one component to restore";
    return;
  }
  if (!Client) {
    restoreMsg = "error: no server connection";
    return;
  }
  restoreBusy = true;
  restoreMsg.clear();
  debug::Logf("restore", "start", "path=%s db=%v repos=%v keys=%v", path, restoreDB, restoreRepoF,
              restoreKeyF);
  GoFor(
      session.Take(),
      [c = Client, path, db = restoreDB, repos = restoreRepoF, keys = restoreKeyF] {
        std::string msg;
        auto data = readArchive(path);
        // Both a local read failure and a server failure become "error: ..." text, so
        // isErrorMessage paints either one red.
        if (!data.Ok()) {
          msg = "error: " + data.Err;
        } else {
          auto r = c->RestoreBackup(data.Value, db, repos, keys);
          if (r.Ok()) {
            msg = r.Value;
            debug::Logf("restore", "done", "msg=%s", r.Value);
          } else {
            msg = "error: " + r.Err;
            debug::Logf("restore", "error", "%v", r.Err);
          }
        }
        return msg;
      },
      [this](std::string msg) {
        // Whatever the outcome, the new message replaces the old one and busy clears.
        restoreMsg = std::move(msg);
        restoreBusy = false;
      });
}

void Backup::SignOut() {
  startOver(*this);
}

void Backup::PublishState(DebugState& m) const {
  m["busy"] = IsBusy();
  m["history"] = Figure(HistoryCount());
}

void Backup::PublishTree(DebugNodes& nodes) const {
  nodes.push_back(DebugNode(
      "panel", "backup",
      {{"busy", IsBusy() ? "true" : "false"}, {"history", std::to_string(HistoryCount())}}));
}

}  // namespace zelmora::ui::page
