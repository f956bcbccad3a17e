// The player's data classes: XML documents and their nodes, LoadVars, and
// AsBroadcaster (the listener lists of broadcasting objects). Their native
// functions take ids from kNativeDataFirst; the engine hands those to
// SScriptEngine::CallDataNative.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "player/script_object.h"

class SScriptEngine;

enum : int {
  // Constructors.
  kNativeXmlNode = 400,
  kNativeXml = 401,
  kNativeLoadVars = 402,
  kNativeAsBroadcaster = 403,
  // XMLNode methods.
  kNativeNodeAppendChild = 410,
  kNativeNodeCloneNode,
  kNativeNodeHasChildNodes,
  kNativeNodeInsertBefore,
  kNativeNodeRemoveNode,
  kNativeNodeToString,
  kNativeNodeNamespaceForPrefix,
  kNativeNodePrefixForNamespace,
  // XMLNode properties: a getter each, a setter where the property can be
  // written.
  kNativeNodeFirstChild = 420,
  kNativeNodeLastChild,
  kNativeNodeNextSibling,
  kNativeNodePreviousSibling,
  kNativeNodeParentNode,
  kNativeNodeChildNodes,
  kNativeNodeNodeType,
  kNativeNodeAttributes,
  kNativeNodeGetName,
  kNativeNodeSetName,
  kNativeNodeGetValue,
  kNativeNodeSetValue,
  kNativeNodePrefix,
  kNativeNodeLocalName,
  kNativeNodeNamespaceUri,
  // XML methods.
  kNativeXmlCreateElement = 440,
  kNativeXmlCreateTextNode,
  kNativeXmlParseXml,
  kNativeXmlLoad,
  kNativeXmlOnData,
  kNativeXmlBytesLoaded,
  kNativeXmlBytesTotal,
  kNativeXmlSendAndLoad,
  // LoadVars methods.
  kNativeVarsLoad = 460,
  kNativeVarsDecode,
  kNativeVarsToString,
  kNativeVarsOnData,
  kNativeVarsBytesLoaded,
  kNativeVarsBytesTotal,
  kNativeVarsSendAndLoad,
  // AsBroadcaster methods.
  kNativeBroadcastInitialize = 480,
  kNativeBroadcastAddListener,
  kNativeBroadcastRemoveListener,
  kNativeBroadcastMessage,
  // Selection methods.
  kNativeSelectionGetFocus = 490,
  kNativeSelectionSetFocus,
  kNativeSelectionBeginIndex,
  kNativeSelectionEndIndex,
  kNativeSelectionCaretIndex,
  kNativeSelectionSetSelection,
  // Key methods, for a movie that reads them as functions.
  kNativeKeyGetAscii,
  kNativeKeyGetCode,
  kNativeKeyIsDown,
  kNativeKeyIsToggled,
};

// How far a load of the object has come: nothing asked yet (-1), or the
// bytes that arrived of how many.
struct SLoadProgress {
  int64_t loaded = -1;
  int64_t total = -1;
};

// One node of an XML tree: an element (type 1; the document itself is an
// element without a name) or a text (type 3). The objects of the tree refer
// to each other by pointer; every object lives as long as its player.
class SXmlNodeData : public SNativeData {
 public:
  int type = 1;
  bool hasName = false;
  std::string name;
  bool hasValue = false;
  std::string value;
  SObjectInstance* parent = nullptr;
  std::vector<SObjectInstance*> children;
  // Where the node last stood among its parent's children: walking the
  // siblings of a long list stays linear.
  size_t indexHint = 0;
  // Made on first need: the attributes object and the childNodes array
  // (the same array for the node's life, filled again on every change).
  SObjectInstance* attributes = nullptr;
  SObjectInstance* childArray = nullptr;
  SLoadProgress progress;  // an XML document's load

  // An element named `text` (type 1) or a text of that value (type 3).
  void SetKind(int nodeType, std::string text) {
    type = nodeType == 3 ? 3 : 1;
    hasName = type == 1;
    hasValue = type == 3;
    (type == 1 ? name : value) = std::move(text);
  }
};

class SLoadVarsData : public SNativeData {
 public:
  SLoadProgress progress;
};

inline SXmlNodeData* XmlNodeOf(SObjectInstance* o) {
  return o ? dynamic_cast<SXmlNodeData*>(o->native.get()) : nullptr;
}
inline SLoadVarsData* LoadVarsOf(SObjectInstance* o) {
  return o ? dynamic_cast<SLoadVarsData*>(o->native.get()) : nullptr;
}

// The XML status codes of a parse.
enum : int {
  kXmlOk = 0,
  kXmlCdataOpen = -2,
  kXmlDeclarationOpen = -3,
  kXmlDoctypeOpen = -4,
  kXmlCommentOpen = -5,
  kXmlMalformedElement = -6,
  kXmlOutOfMemory = -7,
  kXmlAttributeOpen = -8,
  kXmlStartTagOpen = -9,
  kXmlEndTagUnmatched = -10,
};

// Parses `text` into the children of `document` (an XML object whose old
// children are gone): what parsed before an error stays. The declaration and
// document type texts go to the document's xmlDecl and docTypeDecl. Answers
// the status code.
int ParseXmlInto(SScriptEngine* e, SObjectInstance* document, std::string_view text, bool ignoreWhite);

// The node and its subtree as XML text (an XML document with its
// declaration and document type first).
std::string XmlText(SScriptEngine* e, SObjectInstance* node);

// A new node of the type with the name (elements) or value (texts), over
// the XMLNode prototype the script sees now.
SObjectInstance* NewXmlNode(SScriptEngine* e, int type, const std::string& nameOrValue);

// The prototype of the global class of that name as a script sees it now.
SObjectInstance* GlobalClassProto(SScriptEngine* e, const char* className);

// `self`, just made by new, becomes an instance of the data class: its
// native data set, the class's toString answering (not the plain object's)
// and, when nothing set one yet, the class's prototype.
void TakeClassInstance(SScriptEngine* e, SObjectInstance* self, std::unique_ptr<SNativeData> data,
                       const char* className);

// Runs an XMLNode or XML native; false when the id is none of theirs.
bool CallXmlNative(SScriptEngine* e, int id, SObjectInstance* self, SSpriteThread* clip, std::string_view name,
                   bool construct, std::vector<SValue>& args, SValue& r);

// The object's variables as URL-encoded name=value pairs joined by '&',
// the newest first (their getters and toString methods run; a value thrown
// ends the text there).
std::string UrlEncodedMembers(SScriptEngine* e, SObjectInstance* o);
