#!/usr/bin/env python3
"""Checks how scripts/corpus-report reads a MIF document's text by kind (body, tables, footnotes,
variables), how it reads the text of a page, and how it shares the page's words among the kinds."""

import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                      "corpus-report")
loader = importlib.machinery.SourceFileLoader("corpus_report", SCRIPT)
report = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
loader.exec_module(report)

# A body page (text rectangle 1, and 4 inside a frame on it) and a master page (2). Table 1 is
# anchored twice in body text, by paragraphs of nothing but the anchor; table 2 only on the
# master page; table 3 only in the frame. Note 6 is never referenced, and the master page's
# variable is not body text.
MIF = r"""<MIFFile 2015>
<Tbls
 <Tbl <TblID 1>
  <TblTitle <TblTitleContent <Para <ParaLine <String `Rates of pay'>>>>>
  <TblH <Row <Cell <CellContent
   <Notes <FNote <ID 7> <Para <ParaLine <String `Before '>> <ParaLine <String `tax.'>>>>>
   <Para <ParaLine <String `Narr'>> <ParaLine <String `ow column'> <FNote 7>>>>>>>
  <TblBody <Row <Cell <CellContent
   <Para <ParaLine <String `Made by '> <Variable <VariableName `Maker'> <Unique 3>>>>>>>>
 >
 <Tbl <TblID 2> <TblBody <Row <Cell <CellContent <Para <ParaLine <String `Master'>>>>>>>>
 <Tbl <TblID 3> <TblBody <Row <Cell <CellContent <Para <ParaLine <String `Framed'>>>>>>>>
>
<VariableFormats
 <VariableFormat <VariableName `Maker'> <VariableDef `Acme <Emphasis\>Works\> Ltd'>>
 <VariableFormat <VariableName `Current Page #'> <VariableDef `<$curpagenum\>'>>
>
<Page <PageType LeftMasterPage> <TextRect <ID 2>>>
<Page <PageType BodyPage> <TextRect <ID 1>> <Frame <TextRect <ID 4>>>>
<TextFlow
 <Notes
  <FNote <ID 5> <Para <ParaLine <String `A body note.'>>>>
  <FNote <ID 6> <Para <ParaLine <String `Never referenced.'>>>>
 >
 <Para <ParaLine <TextRectID 1> <String `Body text'> <FNote 5> <String ` goes on, '>
  <Variable <VariableName `Maker'>> <Variable <VariableName `Current Page #'>>>>
 <Para <ParaLine <ATbl 1>>>
 <Para <ParaLine <ATbl 1>>>
>
<TextFlow <Para <ParaLine <TextRectID 2> <String `Header'> <ATbl 2>
 <Variable <VariableName `Maker'>>>>>
<TextFlow <Para <ParaLine <TextRectID 4> <String `In a frame'> <ATbl 3>>>>
"""


def mif_text_of(mif):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "doc.mif")
        with open(path, "w", encoding="latin-1") as f:
            f.write(mif)
        return report.mif_text(path)


class MifTextTest(unittest.TestCase):
    def test_kinds_of_text(self):
        text = mif_text_of(MIF)
        self.assertEqual(text.body, "Body text goes on".split())
        # A cell's lines join where the column broke a word; the table's notes follow its cells.
        self.assertEqual(text.tables, "Rates of pay Narrow column Made by Before tax".split())
        self.assertEqual(text.footnotes, "A body note".split())
        # Building blocks write nothing here, so a definition of nothing else has no words.
        self.assertEqual(text.variables, "Acme Works Ltd Acme Works Ltd".split())
        self.assertEqual(text.table_ids, [1])

    def test_line_numbers_beside_the_main_flow(self):
        # Line numbers of untagged flows go wherever the flow lies, on a page with main-flow
        # text; an untagged flow on a page of its own keeps its numbers, and notes stay text.
        mif = r"""<MIFFile 7.00>
<Page <PageType BodyPage> <TextRect <ID 1>> <TextRect <ID 2>> <TextRect <ID 3>>>
<Page <PageType BodyPage> <TextRect <ID 4>>>
<TextFlow <Para <ParaLine <TextRectID 2> <String `5'>>>>
<TextFlow <TFTag `A'> <Para <ParaLine <TextRectID 1> <String `Clause text'>>>>
<TextFlow <TFAutoConnect No> <Para <ParaLine <TextRectID 3> <String `10'>>>
 <Para <ParaLine <String `Margin note'>>>>
<TextFlow <Para <ParaLine <TextRectID 4> <String `1984'>>>>
"""
        self.assertEqual(mif_text_of(mif).body, "Clause text Margin note 1984".split())

    def test_not_a_document(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "book.mif")
            with open(path, "w", encoding="latin-1") as f:
                f.write("<Book 7.0>\n")
            self.assertIsNone(report.mif_text(path))


class PageTest(unittest.TestCase):
    def test_text_and_tables(self):
        page = report.Page()
        page.feed("<html><head><title>Title</title></head><body><nav>Next</nav>"
                  "<p>Body text<sup class=\"fnref\"><a href=\"#fn1\">1</a></sup> goes on"
                  "<sup>2</sup></p><ul><li>Broken skin<li>Mucosal</ul>"
                  "<div class=\"tablewrap\"><table><tr><td>Narrow</td><td>column</td></tr>"
                  "</table></div><table></table></body></html>")
        page.close()
        self.assertEqual(report.WORD.findall("".join(page.text)),
                         "Body text goes on2 Broken skin Mucosal Narrow column".split())
        self.assertEqual(page.tables, 2)


class RecallsTest(unittest.TestCase):
    def test_each_page_word_answers_once(self):
        page = report.Page()
        page.feed("<p>one two two four</p>")
        page.close()
        words = dict(body=["two"], table=["two", "four", "two"], footnote=["one", "three"],
                     variable=[])
        result = report.recalls(words, {"page.htm": page})
        self.assertEqual(result["body"], (1.0, []))
        self.assertEqual(result["table"], (2 / 3, ["two"]))
        self.assertEqual(result["footnote"], (0.5, ["three"]))
        self.assertEqual(result["variable"], (None, []))


if __name__ == "__main__":
    unittest.main()
