p='/work/wt/compo/tests/document/component_script_props_test.cpp'
s=open(p).read()
add='''
TEST(SymbolScriptProperties, ResizeRotateAndBreakMethods) {
  Fixture f;
  CSymbolObj* a = f.Rect(0, 0, 2000, 1000, u"a");
  ASSERT_NE(a, nullptr);
  Call(a, u"resize", {CQJValue(200.0), CQJValue(100.0)});
  EXPECT_NEAR(Get(a, u"_width").ToNumber(), 200.0, 0.5);
  EXPECT_NEAR(Get(a, u"_height").ToNumber(), 50.0, 0.5);
  auto* group = new CSymbolObj(f.scene);
  f.scene->AddChildTail(group);
  // Vertex methods are for shapes only; a kind the methods do not know
  // gives undefined.
  Call(group, u"rotateVertices", {CQJValue(90.0)});
  CMatrix3 m;
  group->GetMatrix(m);
  EXPECT_NEAR(m.GetRotation().x, 0.0, 1e-9);
  EXPECT_TRUE(Call(f.scene, u"breakIntoSelection", {CQJValue(CString(u"words"))}).IsUndefined());
  EXPECT_FALSE(Call(f.scene, u"breakIntoSelection", {CQJValue(CString(u"SHAPES"))}).IsUndefined());
}
'''
marker='''}  // namespace
}  // namespace kovrin::test'''
s=s.replace(marker, add+'\n'+marker)
open(p,'w').write(s)
