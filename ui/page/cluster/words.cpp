/*
 * Turns cluster records into the colours and aligned strings the cluster screen draws, capping
 * columns, rows and bytes so each built line stays bounded.
 */
#include "ui/page/cluster/words.h"

#include <cmath>

#include "ui/util/format.h"
#include "ui/util/text.h"

namespace zelmora::ui::page::cluster_format {

using toolkit::Rgb;
using util::Format;

namespace {

// How many of the newest matrix rows are drawn.
constexpr size_t rowsShown = 10;
// The lines are drawn every frame and cut at the card's edge: more columns,
// or more bytes, than a line of any window can show are never built.
constexpr size_t columnsShown = 64;
// No single time, name, label or capability list adds more than this many bytes.
constexpr size_t lineBytes = 1024;

// A number as "%.0f" writes it, with the words other platforms' clients use
// for what is not a finite number.
std::string whole(double v) {
  // whole(NaN) gives "NaN" and whole(-infinity) gives "-Inf" instead of printf's
  // platform-dependent text.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  return Format("%.0f", v);
}

}  // namespace

// NaN fails both comparisons and falls to the last colour; 0.69 gets the middle colour, 0.7 the
// first.
toolkit::Color HealthColor(double f) {
  if (f >= 0.7) return Rgb(0x22, 0xC5, 0x5E);
  if (f >= 0.4) return Rgb(0xFB, 0xBF, 0x24);
  return Rgb(0xEF, 0x44, 0x44);
}

toolkit::Color StatusColor(std::string_view s) {
  if (s == "healthy") return Rgb(0x22, 0xC5, 0x5E);
  if (s == "joining" || s == "leaving") return Rgb(0x93, 0xC5, 0xFD);
  if (s == "draining") return Rgb(0xA7, 0x8B, 0xFA);
  if (s == "suspected") return Rgb(0xFB, 0xBF, 0x24);
  if (s == "dead") return Rgb(0xEF, 0x44, 0x44);
  // Any other status word, including an empty one, gets this fallback colour.
  return Rgb(0x94, 0xA3, 0xB8);
}

std::string Percent(double f) {
  // 0.956 becomes 95.6, which "%.0f" rounds to "96%".
  return whole(100 * f) + "%";
}

std::string Title(const api::ClusterGraph& g) {
  return Format("Cluster \xE2\x80\x94 %d nodes", g.Nodes.size());
}

std::string HealthPill(const api::ClusterGraph& g) {
  return Percent(g.ClusterHealth) + " health";
}

std::string SlotsPill(const api::ClusterGraph& g) {
  return Format("%d/%d slots", g.FreeSlots, g.TotalSlots);
}

std::string SlotsLabel(const api::ClusterNode& n) {
  return Format("slots: %d/%d", n.SlotsFree, n.SlotsTotal);
}

std::string TasksLabel(const api::ClusterNode& n) {
  // An idle node (0 active, 0 queued) gets an empty text, and its card leaves the field out.
  if (n.ActiveTasks < 1 && n.QueuedTasks < 1) return {};
  return Format("tasks: %d active, %d queued", n.ActiveTasks, n.QueuedTasks);
}

std::string LabelsLabel(const api::ClusterNode& n) {
  return n.Labels.empty() ? std::string() : "labels: " + util::JoinUpTo(n.Labels, ", ", lineBytes);
}

std::string CapsLabel(const api::ClusterNode& n) {
  return n.Capabilities.empty() ? std::string()
                                : "caps: " + util::JoinUpTo(n.Capabilities, ", ", lineBytes);
}

std::string MatrixHeader(const std::vector<std::string>& names) {
  if (names.empty()) return {};
  // "TIME" is padded to 14 characters to line up with each row's left-aligned 14-character time.
  std::string out = "TIME          ";
  for (size_t i = 0; i < names.size() && i < columnsShown; ++i)
    out += Format("%10s", util::PrefixUTF8(names[i], lineBytes));
  return out;
}

std::string MatrixRow(const api::HealthMetricRow& row) {
  std::string out = Format("%-14s", util::PrefixUTF8(row.Time, lineBytes));
  for (size_t i = 0; i < row.Values.size() && i < columnsShown; ++i)
    out += Format("%10.1f", row.Values[i]);
  return out;
}

size_t FirstRowShown(size_t n) {
  // 25 rows gives 15; 7 rows gives 0, so all are shown.
  return n > rowsShown ? n - rowsShown : 0;
}

}  // namespace zelmora::ui::page::cluster_format
