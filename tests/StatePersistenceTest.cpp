#include "ProcessorHarness.h"
#include "TestHome.h"
#include "ZQ418Processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{
void setPlain (ZQ418Processor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

juce::MemoryBlock saveChunk (ZQ418Processor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

PatternBankBlob patternedBlob (int salt)
{
    PatternBankBlob blob{};
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = (std::uint8_t) ((i * 7 + (size_t) salt) & 0xff);
    return blob;
}

juce::String base64Of (const PatternBankBlob& blob) { return juce::Base64::toBase64 (blob.data(), blob.size()); }

// The processor's own state with one change made to the element.
template <typename Edit>
std::unique_ptr<juce::XmlElement> editedState (ZQ418Processor& p, Edit&& edit)
{
    auto xml = p.createStateXml();
    edit (*xml);
    return xml;
}

juce::XmlElement* paramChild (juce::XmlElement& xml, const char* id)
{
    for (auto* child : xml.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}
} // namespace

TEST (StatePersistence, ChunkRoundTripsIntoAnotherInstance)
{
    TestHome home;
    ZQ418Processor source;
    setPlain (source, "model", 1.0f);
    setPlain (source, "vcf_freq", 3.25f);
    setPlain (source, "seq_gate", 150.0f);
    setPlain (source, "poly", 1.0f);
    setPlain (source, "grit", 0.5f);
    source.uiScalePercent = 150;
    const auto blob = patternedBlob (3);
    source.submitBanks (blob);

    const auto chunk = saveChunk (source);

    ZQ418Processor target;
    target.setStateInformation (chunk.getData(), (int) chunk.getSize());
    for (auto* param : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        SCOPED_TRACE (ranged->paramID.toStdString());
        EXPECT_EQ (plain (target, ranged->paramID.toRawUTF8()), plain (source, ranged->paramID.toRawUTF8()));
    }
    EXPECT_EQ (target.uiScalePercent, 150);
    EXPECT_EQ (target.copyNewestBanks(), blob);

    // And it saves back the very same bytes.
    EXPECT_EQ (saveChunk (target), chunk);
}

TEST (StatePersistence, ChunkLayout)
{
    TestHome home;
    ZQ418Processor p;
    const auto chunk = saveChunk (p);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ ((size_t) length, chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("banks").length(), 2752);
    EXPECT_EQ (xml->getStringAttribute ("ui_scale"), juce::String ("100"));
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
}

TEST (StatePersistence, StateXmlCarriesBanksAndScale)
{
    TestHome home;
    ZQ418Processor p;
    const auto blob = patternedBlob (11);
    p.submitBanks (blob);
    p.uiScalePercent = 75;
    auto xml = p.createStateXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("banks"), base64Of (blob));
    EXPECT_EQ (xml->getIntAttribute ("ui_scale"), 75);

    // A value written like a double: whole numbers end in ".0".
    setPlain (p, "volume", 10.0f);
    xml = p.createStateXml();
    EXPECT_EQ (paramChild (*xml, "volume")->getStringAttribute ("value"), juce::String ("10.0"));
}

TEST (StatePersistence, DamagedChunksChangeNothing)
{
    TestHome home;
    ZQ418Processor p;
    setPlain (p, "vcf_res", 7.0f);
    p.uiScalePercent = 125;
    const auto before = saveChunk (p);
    const auto* good = static_cast<const char*> (before.getData());

    // The text as raw bytes, so that it can be text that is not UTF-8.
    auto withLength = [] (const char* magic, juce::uint32 n, const std::string& text)
    {
        juce::MemoryBlock m;
        m.append (magic, 4);
        const auto le = juce::ByteOrder::swapIfBigEndian (n);
        m.append (&le, 4);
        m.append (text.data(), text.size());
        return m;
    };
    const std::string otherState = "<PARAMS ui_scale=\"60\"><PARAM id=\"vcf_res\" value=\"1.0\"/></PARAMS>";
    const auto deeplyNested = ("<PARAMS ui_scale=\"60\">" + juce::String::repeatedString ("<a>", 100000)
                               + juce::String::repeatedString ("</a>", 100000) + "</PARAMS>")
                                  .toStdString();
    const std::string withEntity = "<!DOCTYPE PARAMS [ <!ENTITY v \"1.0\" > ]>"
                                   "<PARAMS ui_scale=\"60\"><PARAM id=\"vcf_res\" value=\"&v;\"/></PARAMS>";
    const std::string cutShort = "<PARAMS ui_scale=\"60\"><PARAM id=\"vcf_res\" value=\"1.0\"/><x a=\"\xe2";

    struct Case
    {
        const char* name;
        juce::MemoryBlock chunk;
    };
    const Case cases[]{
        { "empty", {} },
        { "magic only", juce::MemoryBlock (good, 4) },
        { "header only (8 bytes)", juce::MemoryBlock (good, 8) },
        { "truncated text", juce::MemoryBlock (good, before.getSize() / 2) },
        { "wrong magic", withLength ("VC1!", (juce::uint32) otherState.length(), otherState) },
        { "zero length", withLength ("VC2!", 0, otherState) },
        { "negative length", withLength ("VC2!", 0x80000000u, otherState) },
        { "not XML", withLength ("VC2!", 20, "this is not xml at all") },
        { "unclosed XML", withLength ("VC2!", 30, "<PARAMS ui_scale=\"60\"><PARAM") },
        { "elements nested deep enough to exhaust the stack",
          withLength ("VC2!", (juce::uint32) deeplyNested.length(), deeplyNested) },
        { "entities from a document type", withLength ("VC2!", (juce::uint32) withEntity.length(), withEntity) },
        // JUCE's parser steps over a three-byte character's two continuation
        // bytes without looking, past the end of the text.
        { "a character cut short by the end", withLength ("VC2!", (juce::uint32) cutShort.length(), cutShort) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());
        EXPECT_EQ (saveChunk (p), before);
    }
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (saveChunk (p), before);

    // A length field larger than the data takes the bytes present.
    p.setStateInformation (withLength ("VC2!", 5000, otherState).getData(), 8 + (int) otherState.length());
    EXPECT_EQ (plain (p, "vcf_res"), 1.0f);
    EXPECT_EQ (p.uiScalePercent, 60);
}

TEST (StatePersistence, UiScaleIsReadAsAnIntegerAndClamped)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    const Case cases[]{ { "300", 200 },
                        { "10", 50 },
                        { "-20", 50 },
                        { "abc", 50 },
                        { "150", 150 },
                        { "50", 50 },
                        { "200", 200 },
                        { "120px", 120 },
                        // Read as JUCE reads an integer: leading blanks skipped, an optional sign.
                        { " 150", 150 },
                        { "+150", 150 },
                        { "", 50 } };
    TestHome home;
    ZQ418Processor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        p.uiScalePercent = 100;
        p.applyStateXml (*editedState (p, [&] (juce::XmlElement& x) { x.setAttribute ("ui_scale", c.text); }));
        EXPECT_EQ (p.uiScalePercent, c.expected);
    }

    p.uiScalePercent = 175;
    p.applyStateXml (*editedState (p, [] (juce::XmlElement& x) { x.removeAttribute ("ui_scale"); }));
    EXPECT_EQ (p.uiScalePercent, 175);
}

TEST (StatePersistence, BadBanksLeaveOnlyTheBanks)
{
    TestHome home;
    ZQ418Processor p;
    const auto kept = patternedBlob (1);
    const auto good = base64Of (patternedBlob (2));

    struct Case
    {
        const char* name;
        juce::String banks; // empty: the attribute is removed
    };
    const Case cases[]{
        { "missing", {} },
        { "2751 characters", good.dropLastCharacters (1) },
        { "line break inside", good.substring (0, 100) + "\n" + good.substring (101) },
        { "space inside", good.substring (0, 100) + " " + good.substring (101) },
        { "outside the alphabet", good.replaceSection (40, 1, "*") },
        { "2063 bytes", juce::Base64::toBase64 (kept.data(), 2063) },
        { "2065 bytes", juce::Base64::toBase64 (juce::MemoryBlock (2065, true).getData(), 2065) },
        { "empty text", "=" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p.submitBanks (kept);
        setPlain (p, "vcf_env", 1.0f);
        p.uiScalePercent = 100;
        auto xml = editedState (p,
                                [&] (juce::XmlElement& x)
                                {
                                    if (c.banks.isEmpty())
                                        x.removeAttribute ("banks");
                                    else
                                        x.setAttribute ("banks", c.banks);
                                    x.setAttribute ("ui_scale", 180);
                                    paramChild (x, "vcf_env")->setAttribute ("value", 9.0);
                                });
        p.applyStateXml (*xml);
        EXPECT_EQ (p.copyNewestBanks(), kept);
        EXPECT_EQ (plain (p, "vcf_env"), 9.0f);
        EXPECT_EQ (p.uiScalePercent, 180);
    }

    // The good text itself is taken.
    p.applyStateXml (*editedState (p, [&] (juce::XmlElement& x) { x.setAttribute ("banks", good); }));
    EXPECT_EQ (p.copyNewestBanks(), patternedBlob (2));
}

TEST (StatePersistence, MissingParamKeepsValueAndParamWithoutValueGivesDefault)
{
    TestHome home;
    ZQ418Processor p;
    setPlain (p, "poly", 1.0f);
    setPlain (p, "lfo_rate", 9.0f);

    // No PARAM for "poly": poly mode stays on, and it is saved that way.
    p.applyStateXml (
        *editedState (p, [] (juce::XmlElement& x) { x.removeChildElement (paramChild (x, "poly"), true); }));
    EXPECT_EQ (plain (p, "poly"), 1.0f);
    {
        ZQ418Processor other;
        other.applyStateXml (*p.createStateXml());
        EXPECT_EQ (plain (other, "poly"), 1.0f);
    }

    // Several missing: each is appended at the end, in id order, with the
    // value it kept.
    p.applyStateXml (*editedState (p,
                                   [] (juce::XmlElement& x)
                                   {
                                       x.removeChildElement (paramChild (x, "poly"), true);
                                       x.removeChildElement (paramChild (x, "lfo_rate"), true);
                                   }));
    {
        auto saved = p.createStateXml();
        const int n = saved->getNumChildElements();
        ASSERT_EQ (n, numParameters);
        EXPECT_EQ (saved->getChildElement (n - 2)->getStringAttribute ("id"), juce::String ("lfo_rate"));
        EXPECT_EQ (saved->getChildElement (n - 2)->getStringAttribute ("value"), juce::String ("9.0"));
        EXPECT_EQ (saved->getChildElement (n - 1)->getStringAttribute ("id"), juce::String ("poly"));
        EXPECT_EQ (saved->getChildElement (n - 1)->getStringAttribute ("value"), juce::String ("1.0"));
    }

    // A PARAM for "poly" without a value switches it to its default, off.
    p.applyStateXml (*editedState (p, [] (juce::XmlElement& x) { paramChild (x, "poly")->removeAttribute ("value"); }));
    EXPECT_EQ (plain (p, "poly"), 0.0f);
    EXPECT_EQ (plain (p, "lfo_rate"), 9.0f);
}

TEST (StatePersistence, NonFiniteValuesGiveTheDefault)
{
    const char* texts[]{ "nan", "NaN", "inf", "-inf", "Infinity", "1e39", "-1e400" };
    TestHome home;
    ZQ418Processor p;
    for (auto* text : texts)
    {
        SCOPED_TRACE (text);
        setPlain (p, "vcf_freq", 2.0f);
        setPlain (p, "seq_gate", 30.0f);
        setPlain (p, "volume", 1.0f);
        p.applyStateXml (*editedState (p,
                                       [&] (juce::XmlElement& x)
                                       {
                                           paramChild (x, "vcf_freq")->setAttribute ("value", text);
                                           paramChild (x, "seq_gate")->setAttribute ("value", text);
                                       }));
        EXPECT_EQ (plain (p, "vcf_freq"), 6.0f);
        EXPECT_EQ (plain (p, "seq_gate"), 80.0f);
        EXPECT_EQ (plain (p, "volume"), 1.0f);
        for (auto* param : p.getParameters())
            EXPECT_TRUE (std::isfinite (param->getValue()));
    }
}

TEST (StatePersistence, ForeignPartsStayInTheTree)
{
    TestHome home;
    ZQ418Processor p;
    auto xml = editedState (p,
                            [] (juce::XmlElement& x)
                            {
                                x.setTagName ("SOMETHING");
                                x.setAttribute ("extra", "kept");
                                auto* unknown = x.createNewChildElement ("PARAM");
                                unknown->setAttribute ("id", "no_such_param");
                                unknown->setAttribute ("value", 3.0);
                            });
    p.applyStateXml (*xml);
    auto saved = p.createStateXml();
    EXPECT_EQ (saved->getTagName(), juce::String ("SOMETHING"));
    EXPECT_EQ (saved->getStringAttribute ("extra"), juce::String ("kept"));
    ASSERT_NE (paramChild (*saved, "no_such_param"), nullptr);
    EXPECT_EQ (paramChild (*saved, "no_such_param")->getStringAttribute ("value"), juce::String ("3.0"));
    EXPECT_EQ (saved->getNumChildElements(), numParameters + 1);

    // "banks" and "ui_scale" keep their places when the tree already has them.
    xml = editedState (p,
                       [] (juce::XmlElement& x)
                       {
                           x.removeAttribute ("banks");
                           x.removeAttribute ("ui_scale");
                           x.setAttribute ("ui_scale", 100);
                           x.setAttribute ("zzz", "1");
                       });
    p.applyStateXml (*xml);
    saved = p.createStateXml();
    const int n = saved->getNumAttributes();
    EXPECT_EQ (saved->getAttributeName (n - 1), juce::String ("banks"));
    EXPECT_EQ (saved->getAttributeName (n - 2), juce::String ("zzz"));
    EXPECT_EQ (saved->getAttributeName (n - 3), juce::String ("ui_scale"));
}

TEST (StatePersistence, RestoringTheChunkOverridesAPendingProgramChange)
{
    TestHome home;
    ZQ418Processor p;
    p.setCurrentProgram (5);
    p.handleAsyncUpdate();
    ASSERT_EQ (p.getCurrentProgram(), 5);
    setPlain (p, "vcf_res", 3.0f);
    const auto chunk = saveChunk (p);

    // Program 7 is requested, then the host restores a project saved with
    // program 5 current: the request must not load a file over it.
    ZQ418Processor q;
    q.setCurrentProgram (7);
    q.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (q.pendingProgram.load(), -1);
    EXPECT_EQ (q.getCurrentProgram(), 5);
    q.handleAsyncUpdate();
    EXPECT_EQ (plain (q, "vcf_res"), 3.0f);
    EXPECT_EQ (q.programChangeCount.load(), 0);

    // The host re-selecting the restored program is no change at all.
    q.setCurrentProgram (5);
    EXPECT_EQ (q.pendingProgram.load(), -1);

    // The program number lives only in the chunk, never in the state tree.
    EXPECT_FALSE (q.createStateXml()->hasAttribute ("program"));
}

TEST (StatePersistence, AStateThatRaisesGenerateGivesItsBanksThenNewOnes)
{
    TestHome home;
    ZQ418Processor p;
    p.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    ASSERT_LE (plain (p, "generate"), 0.5f);

    const auto loaded = patternedBlob (5);
    p.applyStateXml (*editedState (p,
                                   [&] (juce::XmlElement& x)
                                   {
                                       x.setAttribute ("banks", base64Of (loaded));
                                       paramChild (x, "generate")->setAttribute ("value", 0.75);
                                   }));
    EXPECT_EQ (p.copyNewestBanks(), loaded);

    // What one generation makes from the loaded banks with the processor's
    // own generator: the loaded banks were in force first.
    auto expected = std::make_unique<PatternBankStore>();
    expected->readFrom (loaded.data());
    expected->rng = p.patternBanks.rng;
    expected->generate (0.25f);
    PatternBankBlob expectedBlob{};
    expected->writeTo (expectedBlob.data());

    p.processBlock (buffer, midi);
    EXPECT_EQ (p.copyNewestBanks(), expectedBlob);
    EXPECT_NE (p.copyNewestBanks(), loaded);
}
