/*
 * Builds against the code page header and registers one test whose body checks nothing.
 */
#include "extract/CodePage.h"
#include <gtest/gtest.h>
TEST(CodePage, placeholder) {}
