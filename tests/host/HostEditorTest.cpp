// The plug-in's window as a VST3 host opens it, through JUCE's own VST3
// hosting: the size the host is asked for, at the stored UI size and under
// the host's content scale.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <memory>

namespace
{
void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (300); }

// Replaces the "ui_scale" attribute of the plug-in's own state. A VST3 host's
// chunk wraps that state: an XML "VST3PluginState" whose "IComponent" child
// holds, in Base64, the plug-in's "VC2!" chunk (followed by JUCE's private
// data, which may be left out).
void setStoredUiScale (juce::AudioPluginInstance& plugin, int percent)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    auto host = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (host, nullptr);
    auto* component = host->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock chunk;
    ASSERT_TRUE (chunk.fromBase64Encoding (component->getAllSubText()));

    auto state = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (state, nullptr);
    ASSERT_TRUE (state->hasTagName ("PARAMS"));
    state->setAttribute ("ui_scale", percent);
    juce::AudioProcessor::copyXmlToBinary (*state, chunk);

    component->deleteAllTextElements();
    component->addTextElement (chunk.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*host, block);
    plugin.setStateInformation (block.getData(), (int) block.getSize());
}

// The plug-in loaded with a stored UI size, and its editor opened: null when
// either fails.
struct OpenedEditor
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

OpenedEditor openWithStoredUiScale (int percent)
{
    OpenedEditor opened;
    opened.plugin = hosted::loadPlugin();
    if (opened.plugin == nullptr)
        return opened;
    pumpMessages();
    setStoredUiScale (*opened.plugin, percent);
    pumpMessages();
    opened.editor.reset (opened.plugin->createEditorIfNeeded());
    return opened;
}

juce::Rectangle<int> openEditorSize (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
        return {};
    pumpMessages();
    return editor->getLocalBounds();
}
} // namespace

TEST (HostedEditor, OpensAtThePanelSizeThenAtTheStoredUiSize)
{
    auto plugin = hosted::loadPlugin();
    ASSERT_NE (plugin, nullptr);
    pumpMessages();
    ASSERT_TRUE (plugin->hasEditor());

    EXPECT_EQ (openEditorSize (*plugin), juce::Rectangle<int> (0, 0, 800, 540));

    setStoredUiScale (*plugin, 150);
    pumpMessages();
    EXPECT_EQ (openEditorSize (*plugin), juce::Rectangle<int> (0, 0, 1200, 810));

    setStoredUiScale (*plugin, 50);
    pumpMessages();
    EXPECT_EQ (openEditorSize (*plugin), juce::Rectangle<int> (0, 0, 400, 270));
}

TEST (HostedEditor, HostContentScaleMultipliesTheStoredUiSize)
{
    auto [plugin, editor] = openWithStoredUiScale (150);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (editor, nullptr);
    pumpMessages();
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 810));

    // JUCE's host window hands its scale to the plug-in's view as the
    // content scale; the view answers with its new size in physical pixels.
    struct Case
    {
        float hostScale;
        int width, height;
    };
    const Case cases[]{ { 2.0f, 2400, 1620 }, { 1.0f, 1200, 810 }, { 1.25f, 1500, 1013 }, { 2.0f, 2400, 1620 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostScale);
        editor->setScaleFactor (c.hostScale);
        pumpMessages();
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
    }
}

// On a display the host window is put on screen, and the plug-in's view is
// attached to it (where JUCE's wrapper applies its remembered scale again).
TEST (HostedEditorOnScreen, AttachedViewKeepsTheStoredUiSize)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    // JUCE installs its forgiving X error handler only in GUI applications;
    // in this console program Xlib's default one would end the process on
    // the first harmless error (a window property asked of a bare server
    // without a window manager).
    using ErrorHandler = int (*) (void*, void*);
    auto* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY);
    ASSERT_NE (xlib, nullptr);
    auto setErrorHandler = reinterpret_cast<ErrorHandler (*) (ErrorHandler)> (::dlsym (xlib, "XSetErrorHandler"));
    ASSERT_NE (setErrorHandler, nullptr);
    setErrorHandler ([] (void*, void*) { return 0; });

    auto [plugin, editor] = openWithStoredUiScale (150);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages();
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 810));
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1200);

    editor->setScaleFactor (2.0f);
    pumpMessages();
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 2400, 1620));
    editor->setScaleFactor (1.0f);
    pumpMessages();
    EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 1200, 810));
    editor->removeFromDesktop();
}
