#pragma once
// The debug package: event log, state and tree stores, command queue and the
// loopback HTTP server.
#include "ui/debug/commands.h"
#include "ui/debug/detail.h"
#include "ui/debug/records.h"
#include "ui/debug/render.h"
#include "ui/debug/server.h"
#include "ui/debug/store.h"
