// The suite's own X server, a 1920x1080 screen shared by every walk of this folder.
#include <gtest/gtest.h>

#include "support/own_x_server.h"

namespace {

[[maybe_unused]] auto* const kXServer =
    ::testing::AddGlobalTestEnvironment(new qv::test::OwnXServer("1920x1080x24"));

}  // namespace
