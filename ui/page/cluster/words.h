#pragma once
// The cluster screen's colours and texts, free of any layout.
#include <string>
#include <string_view>
#include <vector>

#include "ui/api/records.h"
#include "ui/toolkit/color.h"

namespace zelmora::ui::page::cluster_format {

// Green from 0.7, amber from 0.4, red below and for what is not a number.
toolkit::Color HealthColor(double fraction);
// The colour of a node status word.
toolkit::Color StatusColor(std::string_view status);

// A fraction as a whole percentage: "96%".
std::string Percent(double fraction);
std::string Title(const api::ClusterGraph& g);
std::string HealthPill(const api::ClusterGraph& g);
std::string SlotsPill(const api::ClusterGraph& g);

// A node card's second and third rows; an empty text is not drawn.
std::string SlotsLabel(const api::ClusterNode& n);
std::string TasksLabel(const api::ClusterNode& n);
std::string LabelsLabel(const api::ClusterNode& n);
std::string CapsLabel(const api::ClusterNode& n);

// The health matrix as aligned text: the column header (empty without metric
// names), one line per row, and the rows shown (the last ten, oldest first).
std::string MatrixHeader(const std::vector<std::string>& metricNames);
std::string MatrixRow(const api::HealthMetricRow& row);
size_t FirstRowShown(size_t rowCount);

}  // namespace zelmora::ui::page::cluster_format
