/*
 * Gives the test process a private HOME and TMPDIR for as long as a TestHome lives. The
 * constructor saves both variables, creates a unique folder holding a tmp child, and points HOME
 * at the folder and TMPDIR at tmp. The destructor restores the saved values and deletes the
 * folder.
 */
#include "TestHome.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace
{
juce::String getEnv (const char* name)
{
    const char* v = std::getenv (name);
    return v != nullptr ? juce::String (v) : juce::String();
}

void setEnv (const char* name, const juce::String& value)
{
    // An unset variable and an empty one both read back as empty, so restoring either of them
    // unsets it.
    if (value.isEmpty())
        ::unsetenv (name);
    else
        ::setenv (name, value.toRawUTF8(), 1);
}
} // namespace

TestHome::TestHome() : previousHome (getEnv ("HOME")), previousTmp (getEnv ("TMPDIR"))
{
    // The folder lives under the temp folder the test was started with, and
    // is created atomically: tests run side by side in separate processes.
    auto base = juce::File (previousTmp.isNotEmpty() ? previousTmp : juce::String ("/tmp"));
    auto pattern = base.getChildFile ("zq418-test-home-XXXXXX").getFullPathName().toStdString();
    // mkdtemp rewrites the trailing XXXXXX in place inside pattern, which is why root is built
    // from pattern afterwards.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a test home folder");
    root = juce::File (juce::String (pattern));
    root.getChildFile ("tmp").createDirectory();
    setEnv ("HOME", root.getFullPathName());
    setEnv ("TMPDIR", root.getChildFile ("tmp").getFullPathName());
}

TestHome::~TestHome()
{
    setEnv ("HOME", previousHome);
    setEnv ("TMPDIR", previousTmp);
    root.deleteRecursively();
}

juce::File TestHome::presetsFolder() const
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("ZQ-418 Presets");
}
