/*
 * Picks a dialog model by the dynamic type of the event, one branch per editable kind, and fills
 * it in three steps: the template with its title and undo text, the fields, then the final call
 * with the object. Each field carries its own getter and setter, so the model reaches the event
 * through those pairs alone. The title is the header text as it stands when the model is built.
 */
#include "actions/events/event_dialog_model.h"

#include "actions/action_dialog_builders.h"
#include "actions/events/event_kinds.h"

std::unique_ptr<CActionDialogModel> EventDialogModelFor(const CEventObj& object) {
  using namespace action_dialog_builders;
  auto m = std::make_unique<CActionDialogModel>();
  std::vector<Field>& f = m->Fields();
  // Casting a pointer makes a failed test give null and fall to the next branch, where a reference
  // cast would throw.
  const CEventObj* e = &object;
  const CString title = object.GetHeaderText();
  if (dynamic_cast<const CEventDeclaration*>(e)) {
    m->SetTemplate(5010, title, CString(u"Change event "));
    DeclarationFields<CEventDeclaration>(f, true);
  } else if (dynamic_cast<const CEventComment*>(e)) {
    m->SetTemplate(5008, title, CString(u"Change comment "));
    CommentFields<CEventComment>(*m);
  } else if (dynamic_cast<const CEventImport*>(e)) {
    m->SetTemplate(5021, title, CString(u"Change import "));
    f.push_back(WithCaption(MakeField<CEventImport>(
                                2013, u"Class:", Field::kText, [](const CEventImport& x) { return x.GetQualifiedName(); },
                                [](CEventImport& x, const CString& v) { x.SetQualifiedName(v); }),
                            u"Package and class to include (* for any class)"));
  } else if (dynamic_cast<const CEventInclude*>(e)) {
    m->SetTemplate(5022, title, CString(u"Change include "));
    f.push_back(WithCaption(MakeField<CEventInclude>(
                                2019, u"File:", Field::kText, [](const CEventInclude& x) { return x.GetFileName(); },
                                [](CEventInclude& x, const CString& v) { x.SetFileName(v); }),
                            u"Script file to include:"));
  } else if (dynamic_cast<const CEventFunction*>(e)) {
    m->SetTemplate(5130, title, CString(u"Change Function "));
    FunctionFields<CEventFunction>(
        f, [](const CEventFunction& x) { return x.GetFunctionName(); },
        [](CEventFunction& x, const CString& v) { x.SetFunctionName(v); });
    f.push_back(WithCaption(ListOf<CEventFunction>(
                                2131, u"Arguments:",
                                [](const CEventFunction& x) {
                                  std::vector<CString> args;
                                  for (int i = 0; i < x.GetArgumentCount(); ++i) args.push_back(x.GetArgument(i));
                                  return args;
                                },
                                [](CEventFunction& x, const std::vector<CString>& v) {
                                  // The list comes back whole, so the old arguments go first; with
                                  // (a, b) edited to (a, c), adding alone would keep a and b.
                                  x.ClearArguments();
                                  for (const CString& arg : v) x.AddArgument(arg);
                                },
                                u"unnamed"),
                            u"Args:"));
  } else {
    // The model made above is freed here by its unique_ptr.
    return nullptr;
  }
  // Runs after the branches, when the template and the fields are set.
  m->Finish(object);
  return m;
}

