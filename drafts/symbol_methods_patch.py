p='/work/wt/compo/model/symbol_script_props.cpp'
s=open(p).read()
add='''
void VertexMethod(CQJObjectBase* self, const CQJValueArray& args, bool rotate) {
  CSymbolObj* s = SymbolOf(self);
  if (!s || !s->IsGraphicObj() || s->IsDynamicOrHasEntries() || args.empty()) return;
  const double v = args[0].ToNumber();
  if (!std::isfinite(v)) return;
  CMatrix3 m;
  s->GetMatrix(m);
  CMatrix3 m2 = m;
  const CDoublePoint r = m.GetRotation();
  if (rotate) {
    m2.SetRotationSkew(r.x + v, r.y + v);
  } else {
    m2.SetRotationSkew(r.x, r.y + v);
  }
  // The transformation point stays where it was in the parent.
  const CDoublePoint c = s->GetCurrentTransformationPoint();
  m2.SetTranslation(m2.GetTranslation() - m2.TransformPoint(c) + m.TransformPoint(c));
  s->TransformGeometry(m, m2, false, false, true);
  s->Invalidate();
}

void RotateVerticesMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  VertexMethod(self, args, true);
}

void SkewVerticesMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  VertexMethod(self, args, false);
}

bool IsKind(const CQJValueArray& args, const char16_t* word) {
  return !args.empty() && args[0].ToString().CompareNoCase(CString(word)) == 0;
}

void BreakIntoSelectionMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s) return;
  const bool letters = IsKind(args, u"letters");
  if (!letters && !IsKind(args, u"shapes")) return;
  // A broken child leaves the selection: the selected children are taken
  // first.
  CDorvoObjList selected;
  s->CollectSelectionInOrder(selected);
  bool ok = true;
  for (POSITION pos = selected.GetHeadPosition(); pos;) {
    auto* child = DYNAMIC_DOWNCAST(CSymbolObj, selected.GetNext(pos));
    if (!child || child == s || child->IsReadonlyChildren()) continue;
    ok = (letters ? child->BreakIntoLetters() : child->BreakIntoShapes()) && ok;
  }
  result = CQJValue(ok);
}

void BreakIntoMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s) return;
  if (IsKind(args, u"shapes")) {
    result = CQJValue(s->BreakIntoShapes());
  } else if (IsKind(args, u"letters")) {
    result = CQJValue(s->BreakIntoLetters());
  }
}

void MoveToLibraryMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || !HasDocument(*s)) return;
  s->MoveToLibrary(!args.empty() ? args[0].ToString() : s->GetName(), 0);
}

void AddToLibraryAsCopyMethod(CQJObjectBase*, CQJObjectBase* self, const CQJValueArray& args, CQJValue& result) {
  result = CQJValue();
  CSymbolObj* s = SymbolOf(self);
  if (!s || !HasDocument(*s)) return;
  s->AddToLibraryAsCopy(!args.empty() ? args[0].ToString() : s->GetName(), 0);
}

struct Method {'''
s=s.replace('\nstruct Method {',add,1)
s=s.replace('''    {u"resize", &ResizeMethod},''','''    {u"resize", &ResizeMethod},
    {u"rotateVertices", &RotateVerticesMethod},
    {u"skewVertices", &SkewVerticesMethod},
    {u"breakIntoSelection", &BreakIntoSelectionMethod},
    {u"breakInto", &BreakIntoMethod},
    {u"moveToLibrary", &MoveToLibraryMethod},
    {u"addToLibraryAsCopy", &AddToLibraryAsCopyMethod},''')
open(p,'w').write(s)
