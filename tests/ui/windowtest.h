#pragma once

// A test of controls in a window of its own: the toolkit started once for the suite, and the
// window made for each test from its definition and destroyed after it.

#include <gtest/gtest.h>

#include <string>

#include "ui/controls.h"
#include "ui/definition.h"
#include "ui/toolkit.h"

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::startToolkit(); }
    static void TearDownTestSuite() { ui::stopToolkit(); }

    // Makes the test's window; a test may destroy it itself.
    void open(const ui::WindowDefinition& definition) {
        m_name = definition.name;
        m_window = ui::Window::create(definition);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override {
        if (m_window && ui::Window::findLoaded(m_name)) m_window->destroy();
    }

    ui::Window* m_window = nullptr;

private:
    std::string m_name;
};
