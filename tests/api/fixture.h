#pragma once
// A test server and a client on it, and the table of every call the client
// makes, so that properties of all calls are checked once for each.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/api/calls.h"
#include "tests/testserver/server.h"
#include "ui/api/client.h"

namespace zelmora::apitest {

namespace api = ::zelmora::ui::api;
namespace ts = ::zelmora::testserver;
namespace pb = ::zelmora::v1;

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The client's view of the last call to a method; fails the test when none came.
  ts::RecordedCall Last(const std::string& method);

  std::unique_ptr<ts::Server> srv;
  std::shared_ptr<api::Client> client;
  std::shared_ptr<api::VaultClient> vault;
};

}  // namespace zelmora::apitest
